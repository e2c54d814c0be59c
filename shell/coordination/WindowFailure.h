#pragma once

// A window that fails to open must not end the program: the tool bar and the pen's text go on. A
// window's step (making its coordinator, presenting it) runs through runWindowStep, which turns an
// exception into one log line that names the window and answers false. Main thread.

#include <functional>

// Runs the step; false, after a log line, when it threw.
bool runWindowStep(const char* window, const std::function<void()>& step);
