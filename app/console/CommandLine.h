#pragma once

#include "keel2/drivers/sim/SimDeviceConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orv {

// The program's command line.
//
//   lumo-updater [--skin DIR] [--scale N] [--simulate [SPEC]]... [--time-scale N]
//   lumo-updater --headless [--scale N] [--screenshot-dir DIR] [--about] [--click-through] [--simulate [SPEC]]...
//   lumo-updater --list-devices [--simulate [SPEC]]...
//   lumo-updater --console [--yes] [--json] [--serial TEXT | --all] [--simulate [SPEC]]... [--time-scale N]
//                [--sim-log FILE] [--usb-log FILE] [--replay FILE]
//   lumo-updater --udev-rule | --version | --help
class CommandLine {
public:
    enum class eAction { eWizard, eHelp, eVersion, eListDevices, eConsole, eUdevRule };

    static constexpr int kExitUsage = 64;
    static constexpr int32_t kSmallestScale = 1;
    static constexpr int32_t kLargestScale = 2;

    eAction action = eAction::eWizard;
    // One simulated controller per --simulate; empty: real hardware.
    std::vector<Keel2::SimDeviceConfig> simulated;
    double timeScale = 1.0;
    std::optional<std::string> simLog;
    std::optional<std::string> usbLog;  // a replayable log of every USB request
    std::optional<std::string> replay;  // a log played back instead of the bus
    std::optional<std::string> serial;
    bool all = false;  // every controller plugged in that needs an update, one after the other
    bool json = false;
    bool yes = false;
    // The wizard's window stays off-screen (also asked for by the platform layer itself).
    bool headless = false;
    // The window's scale (kSmallestScale or kLargestScale) instead of the desktop's.
    std::optional<int32_t> scale;
    std::optional<std::string> screenshotDir;
    bool about = false;
    bool clickThrough = false;
    std::optional<std::string> skin;  // a folder of pictures, stylesheets and fonts for the wizard

    // Nothing when the command line is not understood; `error` then says why.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments, std::string& error);

    // What the program prints for a command line it does not understand: the error and where
    // to look, not the whole help.
    static std::string badCommandLine(const std::string& error);
    // The text of --help: what a user needs first, then the options for trying the program
    // without a controller.
    static std::string usage();
};

}  // namespace Orv
