#pragma once

#include <filesystem>
#include <string_view>

namespace Orv::GP {

// A name that outside input supplies (a stylesheet's import, a picture's file name) turned into a
// path inside a folder: folder / name, with "/" and "\" both separating folders in the name.
// Empty when the name is empty, absolute, names a drive or has a ".." part, so a name never
// reaches outside the folder.
std::filesystem::path confinedPath(const std::filesystem::path& folder, std::string_view name);

}  // namespace Orv::GP
