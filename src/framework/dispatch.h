// The one path of every event handler: Dispatch runs it, and an exception it throws ends it
// and goes to the error handler, which the application sets to show the error box, so the
// program goes on. The application's title, which names the program in its boxes, is kept
// here too: the lowest unit of the layer, which every other may include.
#pragma once

#include <exception>
#include <functional>
#include <string>

void Dispatch(const std::function<void()>& handler);
// Where errors that leave a handler go; with none set they propagate.
void SetErrorHandler(std::function<void(const std::exception&)> handler);

const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);
