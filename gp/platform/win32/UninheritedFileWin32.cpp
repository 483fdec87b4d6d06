#include "gp/storage/UninheritedFile.h"

#include <string>

namespace Orv::GP {

// The C runtime's "N": the handle is opened without inheritance. The path is wide, as Windows names
// files, so names outside the code page open too.
std::FILE* openUninheritedFile(const std::filesystem::path& path, std::string_view mode) {
    const std::wstring wideMode = std::filesystem::path(std::string(mode) + "N").wstring();
    return ::_wfopen(path.c_str(), wideMode.c_str());
}

}  // namespace Orv::GP
