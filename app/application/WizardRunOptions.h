#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace Orv {

// How the wizard runs beyond its normal course, as the command line asks.
struct WizardRunOptions {
    // A PNG of the window is saved here each time the screen changes (off-screen windows only).
    std::optional<std::filesystem::path> screenshotDir;
    // The About overlay is shown at start (and saved first).
    bool showAbout = false;
    // Nobody sits at an off-screen window: each screen that waits for a click gets the click that
    // carries the update on (Action where it is shown, else Quit).
    bool clickThrough = false;
    // The window's scale given with --scale; 0 follows the desktop's.
    int32_t scale = 0;
    // The skin folder named with --skin.
    std::optional<std::filesystem::path> skinFolder;
};

}  // namespace Orv
