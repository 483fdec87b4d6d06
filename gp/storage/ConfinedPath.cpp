#include "gp/storage/ConfinedPath.h"

#include <algorithm>

namespace Orv::GP {

std::filesystem::path confinedPath(const std::filesystem::path& folder, std::string_view name) {
    constexpr std::string_view kSeparators = "/\\";
    if (name.empty() || kSeparators.find(name.front()) != std::string_view::npos) return {};
    std::filesystem::path path = folder;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find_first_of(kSeparators, start), name.size());
        const std::string_view part = name.substr(start, end - start);
        // ".." climbs out; a drive ("C:") or a stream name ("a:b") leaves the folder on Windows.
        if (part == ".." || part.find(':') != std::string_view::npos) return {};
        if (!part.empty() && part != ".") path /= part;
        start = end + 1;
    }
    return path;
}

}  // namespace Orv::GP
