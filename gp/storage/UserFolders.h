#pragma once

#include <filesystem>
#include <optional>

namespace Orv::GP {

// The folder where this user's data for programs lives: $XDG_DATA_HOME, else ~/.local/share on
// Linux. Nothing when it cannot be told (no home folder).
std::optional<std::filesystem::path> userDataFolder();

}  // namespace Orv::GP
