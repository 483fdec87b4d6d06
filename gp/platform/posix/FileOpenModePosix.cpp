#include "gp/storage/FileOpenMode.h"

namespace Orv::GP {

// glibc's "e": the descriptor is opened with O_CLOEXEC.
std::string uninheritedFileMode(std::string_view mode) { return std::string(mode) + "e"; }

}  // namespace Orv::GP
