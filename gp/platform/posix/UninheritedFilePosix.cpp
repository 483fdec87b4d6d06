#include "gp/GpPlatform.h"

#include <string>

namespace Orv::GP {

// glibc's "e": the descriptor is opened with O_CLOEXEC.
std::FILE* openUninheritedFile(const std::filesystem::path& path, std::string_view mode) {
    return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

}  // namespace Orv::GP
