#pragma once

#include <filesystem>
#include <string_view>

namespace Orv::Artwork {

// The program's icon for desktop menus and software centres: the maker's orbit logo in white on
// an accent-blue tile, with an arrow that stands for the update. Drawn for every size of the
// icon theme's usual set, each straight at its pixel size (not scaled from a bigger picture) so
// small sizes stay sharp.
class AppIcon {
public:
    // The name desktop files and the metainfo use for the icon.
    static constexpr std::string_view kName = "com.corvanta.LumoUpdater";
    static constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

    // Writes THEME_DIR/<size>x<size>/apps/<kName>.png for every size; false when a file cannot be
    // written.
    static bool writeTheme(const std::filesystem::path& themeFolder);
};

}  // namespace Orv::Artwork
