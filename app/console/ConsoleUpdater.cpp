#include "app/console/ConsoleUpdater.h"

#include "app/access/ControllerAccess.h"
#include "app/logic/ErrorExplanation.h"
#include "app/logic/UpdateSleepLock.h"
#include "app/logic/WizardMessages.h"
#include "gp/time/Clock.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace Orv {

namespace {

using namespace std::chrono_literals;
using eTone = IConsoleOutput::eTone;

// The wizard's ticks: 40 ms while the worker runs, a second between checks for the reboot.
constexpr auto kDownloadTick = 40ms;
constexpr auto kRebootCheck = 1s;
constexpr int kUnattendedRebootChecks = ConsoleUpdater::kUnattendedRebootWait / kRebootCheck;

// The first sentence of the update-available text: the rest speaks of the wizard's buttons.
std::string updateAvailableText() {
    std::string text = WizardMessages::format(WizardMessages::kUpdateAvailable);
    return text.substr(0, text.find(". ") + 1);
}

}  // namespace

ConsoleUpdater::ConsoleUpdater(LumoUpdaterUpgradeLogic& logic, IConsoleInput& input, IConsoleOutput& output,
                               tOptions options)
    : m_logic(logic), m_input(input), m_output(output), m_options(std::move(options)) {}

int ConsoleUpdater::run() {
    m_output.state("searching");
    if (!chooseController()) return finish(m_exitForChoice);

    Keel2::USBDeviceInfo info;
    std::string installed, newest;
    bool updateAvailable = false;
    m_logic.readFirmwareInfo(info, installed, newest, updateAvailable);
    m_output.found(info, installed, newest, updateAvailable);
    if (!updateAvailable) {
        m_output.message(eTone::eOk, WizardMessages::format(WizardMessages::kNoNewerFirmware));
        return finish(kNothingToDo);
    }
    m_output.message(eTone::eInfo, updateAvailableText());
    if (!askUpdate()) {
        m_output.message(eTone::eInfo, "The firmware was not updated.");
        return finish(kNothingToDo);
    }
    if (!enterUpdateMode()) return finish(kUpdateFailed);

    m_output.state("updating");
    m_output.message(eTone::eInfo, WizardMessages::format(WizardMessages::kUpdating));
    m_result = UpdateResultCode::kRunning;
    // The lock goes when run() returns, however the update ends.
    std::unique_ptr<UIA::SleepInhibitor> sleepLock = UpdateSleepLock::acquire();
    if (!m_logic.startUpdate(m_result)) return fail(m_result);
    if (!followDownload()) {
        m_output.message(eTone::eError, "The update was interrupted.");
        return finish(kUpdateFailed);
    }
    if (m_result < 0) return fail(m_result);
    return waitForReboot();
}

int ConsoleUpdater::finish(int exitCode) {
    m_output.result(exitCode, m_result);
    return exitCode;
}

int ConsoleUpdater::fail(int32_t code) {
    m_output.message(eTone::eError, WizardMessages::format(WizardMessages::kError, code));
    // What the host met, when the device's status does not say it: a bound, a short answer, ...
    const Keel2::DfuHostCause& cause = m_logic.device().hostCause();
    if (cause.kind != Keel2::DfuHostCause::eKind::eNone) m_output.message(eTone::eError, WizardMessages::cause(cause));
    m_result = code;
    return finish(kUpdateFailed);
}

bool ConsoleUpdater::ask(const std::string& text, bool defaultAnswer, bool whenNobodyAnswers) {
    m_output.question(text, defaultAnswer ? "[Y/n]" : "[y/N]");
    if (!m_input.isInteractive()) {
        m_output.message(eTone::eInfo, whenNobodyAnswers ? "(no terminal: yes)" : "(no terminal: no)");
        return whenNobodyAnswers;
    }
    return m_input.readYesNo(defaultAnswer);
}

// ---- Finding the controller

bool ConsoleUpdater::chooseController() {
    // Which controllers are there decides which one the logic opens: never a guess among several.
    auto found = m_logic.scanControllers();
    if (found.empty()) {
        // A controller this user may not open is not found either: say why instead.
        if (!ControllerAccess::lockedControllers().empty()) {
            m_output.message(eTone::eError, ControllerAccess::permissionReason());
        } else {
            m_output.message(eTone::eError, "No " + std::string(WizardMessages::kDeviceName) +
                                                " was found. Please connect your " +
                                                std::string(WizardMessages::kDeviceName) + " and try again.");
        }
        m_exitForChoice = kNoController;
        return false;
    }
    if (m_options.controller) {
        m_logic.chooseController(*m_options.controller, found);
    } else if (m_options.serial) {
        const std::string& serial = *m_options.serial;
        bool connected =
            std::any_of(found.begin(), found.end(), [&](const auto& c) { return c.info.serialNumber == serial; });
        if (!connected) {
            m_output.controllers(found);
            m_output.message(eTone::eError, "No controller with the serial number " + serial + " is connected.");
            m_exitForChoice = kNoController;
            return false;
        }
        m_logic.chooseSerialNumber(serial);
    } else if (found.size() > 1) {
        m_output.controllers(found);
        m_output.message(eTone::eError, "Several controllers are connected; choose one with --serial.");
        m_exitForChoice = kBadCommandLine;
        return false;
    } else {
        m_logic.chooseController(found.front(), found);
    }
    if (m_logic.findDevice()) return true;
    m_output.message(eTone::eError, "The " + std::string(WizardMessages::kDeviceName) + " went away.");
    m_exitForChoice = kNoController;
    return false;
}

bool ConsoleUpdater::askUpdate() {
    if (m_options.yes) return true;
    return ask("Update now?", false, false);
}

// ---- Update mode

bool ConsoleUpdater::enterUpdateMode() {
    m_output.state("entering-update-mode");
    if (m_logic.enterUpdateMode()) return true;
    if (m_logic.noImageForController()) {
        // Never switched, or back in run-time mode: a power cycle would not bring an image.
        const int32_t code = UpdateResultCode::kNoImageForVariant;
        m_output.message(eTone::eError, WizardMessages::format(WizardMessages::kError, code));
        m_output.message(eTone::eError, std::string(errorExplanation(code)));
        m_result = code;
        return false;
    }
    for (;;) {
        // The wizard's retry screen: the user power-cycles the controller, or quits the program
        // that holds it, and retries.
        m_output.message(eTone::eError, WizardMessages::switchFailed(m_logic.device().hostCause()));
        if (!m_input.isInteractive()) return false;
        m_output.question("Press Enter to retry, or q and Enter to quit.", "");
        if (!m_input.readRetry()) return false;
        m_output.state("entering-update-mode");
        if (m_logic.reenterUpdateMode() || (m_logic.findDevice() && m_logic.enterUpdateMode())) return true;
    }
}

// ---- Download and reboot

bool ConsoleUpdater::followDownload() {
    m_input.watchInterrupts(true);
    while (m_result == UpdateResultCode::kRunning) {
        m_output.progress(m_logic.bytesDownloaded(), m_logic.imageSize());
        if (!m_quitWhenDone && m_input.takeInterrupt() &&
            ask(WizardMessages::format(WizardMessages::kQuitDuringUpdate), false, false)) {
            if (m_logic.wholeImageAccepted()) {
                // The controller is finishing the update: let it, then say how it ended.
                m_output.message(eTone::eInfo, "The " + std::string(WizardMessages::kDeviceName) +
                                                   " already has the whole firmware; the program quits once it has "
                                                   "finished the update.");
                m_quitWhenDone = true;
            } else {
                // The worker stops at the next block boundary; the logic waits for it when it goes.
                m_logic.stopUpdate();
                m_input.watchInterrupts(false);
                return false;
            }
        }
        GP::Clock::sleepFor(kDownloadTick);
    }
    m_input.watchInterrupts(false);
    if (m_result == UpdateResultCode::kDone) m_output.progress(m_logic.imageSize(), m_logic.imageSize());
    return true;
}

int ConsoleUpdater::waitForReboot() {
    // The logic looks for the controller it updated (by serial number, else by port), not for
    // another one plugged in meanwhile.
    int checks = 0;
    int checksInAll = 0;
    // Nobody answers the question about waiting longer: its default answer holds up to a bound.
    const bool unattended = m_options.yes && !m_input.isInteractive();
    for (;;) {
        if (m_logic.findDevice()) {
            Keel2::USBDeviceInfo info;
            std::string installed, newest;
            bool updateAvailable = false;
            m_logic.readFirmwareInfo(info, installed, newest, updateAvailable);
            m_output.found(info, installed, newest, updateAvailable);
            if (installed != newest) return fail(UpdateResultCode::kDone);
            m_output.message(eTone::eOk, WizardMessages::format(WizardMessages::kFinished));
            return finish(kUpdated);
        }
        if (m_quitWhenDone) {
            // The user asked to quit: one look at the controller, no waiting.
            m_output.message(eTone::eError, "The " + std::string(WizardMessages::kDeviceName) +
                                                " has not come back yet; check its firmware when it is back.");
            return finish(kUpdateFailed);
        }
        if (unattended && checksInAll >= kUnattendedRebootChecks) {
            m_output.message(eTone::eError, fmt::format("The {} did not come back within {} minutes.",
                                                        WizardMessages::kDeviceName, kUnattendedRebootWait.count()));
            return fail(UpdateResultCode::kDone);
        }
        if (checks < kRebootChecks) {
            if (checksInAll == 0) {
                m_output.state("waiting-for-reboot");
                m_output.message(eTone::eInfo, std::string(WizardMessages::kWaitingForReboot));
            }
            ++checks;
            ++checksInAll;
            GP::Clock::sleepFor(kRebootCheck);
            continue;
        }
        if (!ask(std::string(WizardMessages::kLongReconnect), true, unattended)) return fail(UpdateResultCode::kDone);
        checks = 0;
    }
}

}  // namespace Orv
