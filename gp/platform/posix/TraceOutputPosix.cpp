#include "gp/GpPlatform.h"

#include "gp/platform/posix/DescriptorOutput.h"

#include <unistd.h>

namespace Orv::GP {

// A debugger on Linux reads the standard error stream like anyone else: it is the only output.
void writeTraceOutput(std::string_view text) { writeAllTo(STDERR_FILENO, text); }

}  // namespace Orv::GP
