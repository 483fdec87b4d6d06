#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace Orv::Wisp {

// The rules of the "skin" folder that overrides the program's built-in resources: where it is
// looked for, and how a resource name becomes a file path inside it.
class SkinFolder {
public:
    static constexpr std::string_view kFolderName = "skin";

    // The folder of the running program (/proc/self/exe), then the current directory; folders
    // that cannot be told are left out.
    static std::vector<std::filesystem::path> defaultSearchFolders();

    // The first "skin" that exists in one of the folders (a file of that name counts too), or an
    // empty path.
    static std::filesystem::path find(const std::vector<std::filesystem::path>& searchFolders);

    // skin / kindFolder / name, with "/" separating folders in the name. Empty when the name is
    // empty, absolute, or has a ".." part: a resource name never reaches outside the skin folder.
    static std::filesystem::path resolve(const std::filesystem::path& skin, std::string_view kindFolder,
                                         std::string_view name);
};

}  // namespace Orv::Wisp
