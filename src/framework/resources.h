// The program's resources: pictures and the string table, built into the executable.
#pragma once

#include <string>

// The text of a string-table entry; throws std::runtime_error for a name not in the table.
std::string LoadStr(const std::string& name);
