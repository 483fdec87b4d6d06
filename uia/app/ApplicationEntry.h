#pragma once

#include <span>
#include <string>

namespace Orv::UIA {

// The start-up entry that the program's main() hands over to: chooses the language code, runs
// the current module's init, the application's loop when init succeeded, and the module's exit.
// Returns the exit status the application's loop ended with (0 when the loop did not run); does
// nothing without a module.
int runApplicationEntry(int argc, const char* const* argv);

// The command line given to the entry, program name first; empty before the entry runs.
std::span<const std::string> commandLineArguments();

}  // namespace Orv::UIA
