/*
 * Puts the Windows input reader on std::cin and tests the output handle separately, since either
 * can be redirected alone.
 */
#include "app/console/StandardConsole.h"

#include "app/console/platform/win32/ConsoleInputWin32.h"

#include <iostream>

namespace Orv {

std::unique_ptr<IConsoleInput> makeStandardConsoleInput() { return std::make_unique<ConsoleInputWin32>(std::cin); }

bool standardOutputIsTerminal() { return ConsoleInputWin32::isConsole(STD_OUTPUT_HANDLE); }

}  // namespace Orv
