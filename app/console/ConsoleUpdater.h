#pragma once

#include "app/console/IConsoleInput.h"
#include "app/console/IConsoleOutput.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Orv {

// `lumo-updater --console`: the wizard's workflow without a window. It finds the controller,
// shows its revisions, asks before it updates, switches the controller into update mode,
// follows the download with a progress bar and waits for the reboot with the wizard's own
// one-second checks and their bound of 300, ending with the wizard's messages. Without a
// terminal the wait for the reboot has a total bound of its own.
class ConsoleUpdater {
public:
    // The program's exit codes.
    static constexpr int kUpdated = 0;
    static constexpr int kUpdateFailed = 1;
    static constexpr int kNothingToDo = 2;  // up to date, or the user declined
    static constexpr int kNoController = 3;
    static constexpr int kBadCommandLine = 64;

    static constexpr int kRebootChecks = 300;
    // With --yes and nobody at a terminal, the wizard's question whether to wait another five
    // minutes gets its default answer, yes, until the one-second checks for the controller have
    // covered this long in all; then the update has failed.
    static constexpr std::chrono::minutes kUnattendedRebootWait{10};

    struct tOptions {
        bool yes = false;  // update without asking
        std::optional<std::string> serial;
        // The controller a scan found (--all): only that one is updated.
        std::optional<LumoUpdaterUpgradeLogic::tFoundController> controller;
    };

    ConsoleUpdater(LumoUpdaterUpgradeLogic& logic, IConsoleInput& input, IConsoleOutput& output, tOptions options);

    int run();

private:
    int finish(int exitCode);
    bool chooseController();
    bool askUpdate();
    bool enterUpdateMode();
    bool followDownload();
    int waitForReboot();
    bool ask(const std::string& text, bool defaultAnswer, bool whenNobodyAnswers);
    int fail(int32_t code);

    LumoUpdaterUpgradeLogic& m_logic;
    IConsoleInput& m_input;
    IConsoleOutput& m_output;
    tOptions m_options;
    UpdateResult m_result{UpdateResultCode::kRunning};
    int m_exitForChoice = kNoController;
    bool m_quitWhenDone = false;  // the user chose to quit after the controller had the whole image
};

}  // namespace Orv
