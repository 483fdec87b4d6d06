#include "wisp/resources/SkinFolder.h"

namespace Orv::Wisp {

std::vector<std::filesystem::path> SkinFolder::defaultSearchFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.has_parent_path()) folders.push_back(executable.parent_path());
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) folders.push_back(current);
    return folders;
}

std::filesystem::path SkinFolder::find(const std::vector<std::filesystem::path>& searchFolders) {
    for (const std::filesystem::path& folder : searchFolders) {
        std::error_code error;
        std::filesystem::path candidate = folder / kFolderName;
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    return {};
}

std::filesystem::path SkinFolder::resolve(const std::filesystem::path& skin, std::string_view kindFolder,
                                          std::string_view name) {
    if (name.empty() || name.front() == '/') return {};
    std::filesystem::path path = skin / kindFolder;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return {};
        if (!part.empty() && part != ".") path /= part;
        start = end + 1;
    }
    return path;
}

}  // namespace Orv::Wisp
