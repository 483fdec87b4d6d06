#pragma once

#include <filesystem>
#include <optional>

namespace Orv::GP {

// The folder where this user's data for programs lives: $XDG_DATA_HOME, else ~/.local/share on
// Linux. Nothing when it cannot be told (no home folder).
std::optional<std::filesystem::path> userDataFolder();

// The folder for this user's cached, rebuildable files: $XDG_CACHE_HOME, else ~/.cache on Linux.
std::optional<std::filesystem::path> userCacheFolder();

}  // namespace Orv::GP
