#pragma once

#include "app/console/IConsoleInput.h"
#include "app/console/IConsoleOutput.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"

#include <vector>

namespace Orv {

// `lumo-updater --console --all`: every controller plugged in, one after the other, each through
// its own console run that addresses only that controller (by its serial number, else by its
// port), then a summary of how each ended.
class AllControllersUpdater {
public:
    AllControllersUpdater(LumoUpdaterUpgradeLogic& logic, IConsoleInput& input, IConsoleOutput& output, bool yes);

    // 0 when every controller that needed an update got it, 1 when any update failed, 2 when
    // none was updated (each up to date, or declined), 3 when none is plugged in.
    int run();

private:
    static int combinedExitCode(const std::vector<IConsoleOutput::tControllerOutcome>& outcomes);

    LumoUpdaterUpgradeLogic& m_logic;
    IConsoleInput& m_input;
    IConsoleOutput& m_output;
    bool m_yes;
};

}  // namespace Orv
