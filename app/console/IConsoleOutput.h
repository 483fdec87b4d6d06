#pragma once

#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "keel2/USBDeviceInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orv {

// What the console front end reports, as human text or as JSON lines.
class IConsoleOutput {
public:
    enum class eTone { eInfo, eOk, eError };

    // How the update of one of several controllers ended (--all).
    struct tControllerOutcome {
        std::string serial;
        int exitCode;  // the exit code of a run for this controller alone
    };

    virtual ~IConsoleOutput() = default;

    virtual void found(const Keel2::USBDeviceInfo& info, const std::string& installed, const std::string& newest,
                       bool updateAvailable) = 0;
    // Several controllers and no (or no matching) --serial.
    virtual void controllers(const std::vector<LumoUpdaterUpgradeLogic::tFoundController>& found) = 0;
    // A step of the workflow: "searching", "entering-update-mode", "updating", "waiting-for-reboot".
    virtual void state(std::string_view name) = 0;
    virtual void message(eTone tone, const std::string& text) = 0;
    virtual void progress(uint32_t sent, uint32_t total) = 0;
    // Shown before an answer is read.
    virtual void question(const std::string& text, std::string_view choices) = 0;
    virtual void result(int exitCode, int32_t updateResult) = 0;
    // --all: the turn of controller `number` (from 1) of `count`, before its own run.
    virtual void controllerTurn(size_t number, size_t count, const Keel2::USBDeviceInfo& info) = 0;
    // --all: how each controller's run ended, and the program's exit code.
    virtual void summary(const std::vector<tControllerOutcome>& outcomes, int exitCode) = 0;
};

}  // namespace Orv
