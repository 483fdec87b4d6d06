/*
 * Binds the console functions to the POSIX class: answers come from std::cin, and the terminal
 * test looks at standard output.
 */
#include "app/console/StandardConsole.h"

#include "app/console/platform/posix/PosixConsoleInput.h"

#include <unistd.h>

#include <iostream>

namespace Orv {

std::unique_ptr<IConsoleInput> makeStandardConsoleInput() { return std::make_unique<PosixConsoleInput>(std::cin); }

bool standardOutputIsTerminal() { return PosixConsoleInput::isTerminal(STDOUT_FILENO); }

}  // namespace Orv
