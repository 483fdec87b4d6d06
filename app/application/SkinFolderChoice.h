#pragma once

#include <filesystem>
#include <optional>

namespace Orv {

// The skin folder that overrides the wizard's pictures, stylesheet and fonts. Only a folder that a
// user or a developer names on purpose counts, never the working directory (a Downloads folder or
// an unpacked archive could carry one): the --skin option, else $LUMO_UPDATER_SKIN, else
// "lumo-updater/skin" in the user's data folder when it exists. Empty: the built-in look.
class SkinFolderChoice {
public:
    static constexpr const char* kEnvironmentVariable = "LUMO_UPDATER_SKIN";
    static constexpr const char* kDataFolderName = "lumo-updater";

    static std::filesystem::path choose(const std::optional<std::filesystem::path>& option);
};

}  // namespace Orv
