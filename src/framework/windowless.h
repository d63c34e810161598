// What a run with no window needs of Qt: its core started, for the image plug-ins, and
// nothing that opens a display.
#pragma once

#include <functional>

// Runs work with Qt's core started and returns what work returns.
int RunWithoutWindow(char* programName, const std::function<int()>& work);
