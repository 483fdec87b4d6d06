#pragma once

#include "app/console/IConsoleInput.h"

#include <memory>

namespace Orv {

// The terminal the program was started from.
// Answers read from standard input (a terminal, or whatever it is redirected from; only a terminal
// is interactive), with Ctrl-C caught while watched.
std::unique_ptr<IConsoleInput> makeStandardConsoleInput();
// Whether standard output is a terminal, a real console on Windows (and so may show a progress
// line that redraws itself).
bool standardOutputIsTerminal();

}  // namespace Orv
