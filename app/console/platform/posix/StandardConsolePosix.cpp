/*
 * Puts the POSIX input reader on std::cin and tests standard output separately, since either can
 * be redirected alone.
 */
#include "app/console/StandardConsole.h"

#include "app/console/platform/posix/ConsoleInputPosix.h"

#include <unistd.h>

#include <iostream>

namespace Orv {

std::unique_ptr<IConsoleInput> makeStandardConsoleInput() { return std::make_unique<ConsoleInputPosix>(std::cin); }

bool standardOutputIsTerminal() { return ConsoleInputPosix::isTerminal(STDOUT_FILENO); }

}  // namespace Orv
