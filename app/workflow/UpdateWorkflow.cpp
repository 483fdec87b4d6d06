#include "app/workflow/UpdateWorkflow.h"

#include "app/logic/UpdateResult.h"

namespace Orv {

UpdateWorkflow::tStep UpdateWorkflow::start() {
    m_arrivalPending = false;
    return startCall(eSearch, enter(eNoDevice, eConnectScreen));
}

UpdateWorkflow::tStep UpdateWorkflow::click(eButton button) {
    // Both buttons wait for the call in flight.
    if (m_inFlight != eNoCall) return {};
    if (button == eQuitButton) {
        // Nothing may cut off the download or the reboot; closing the window still asks.
        if (m_state == eUpdating) return {};
        // Once one controller is done, the next one plugged in that needs an update is offered
        // before the program ends.
        if (m_state == eFinished || m_state == eUpToDate) {
            m_quitUnlessNext = true;
            return startCall(eNextSearch);
        }
        return {.call = eQuit};
    }
    switch (m_state) {
    case eNoDevice: m_arrivalPending = false; return startCall(eSearch);
    case eUpdateAvailable: return startCall(eEnterUpdateMode, show(eSwitchingScreen));
    case eEnterUpdateModeFailed: return startCall(eRetryUpdateMode, show(eRetryingScreen));
    default:
        // The final screens leave only Quit; the updating screen shows no Action.
        return {};
    }
}

UpdateWorkflow::tStep UpdateWorkflow::callAnswered(bool succeeded, tFound found) {
    const eCall answered = m_inFlight;
    m_inFlight = eNoCall;
    switch (answered) {
    case eSearch:
        if (succeeded) {
            return found.updateAvailable ? enter(eUpdateAvailable, eUpdateAvailableScreen)
                                         : enter(eUpToDate, eUpToDateScreen);
        }
        {
            // A plugged-in controller this user may not open is named, with the way to mend it,
            // until a search finds it or finds none at all.
            tStep step;
            if (found.locked && m_screen != eNoAccessScreen) {
                step = show(eNoAccessScreen);
            } else if (!found.locked && m_screen == eNoAccessScreen) {
                step = show(eConnectScreen);
            }
            // A controller that arrived while the search ran is looked for once it has settled.
            if (m_arrivalPending) step.timerTicks = kArrivalSettleTicks;
            return step;
        }
    case eEnterUpdateMode:
    case eRetryUpdateMode: {
        if (succeeded) {
            m_workerDone = false;
            m_reconnectPolls = 0;
            tStep step = enter(eUpdating, eUpdatingScreen);
            step.call = eStartDownload;
            return step;
        }
        // Neither a power cycle nor RETRY brings firmware that is not there.
        if (found.noImage) return fail(UpdateResultCode::kNoImageForVariant);
        if (answered == eEnterUpdateMode) return enter(eEnterUpdateModeFailed, eRetryScreen);
        return show(eStillNotInUpdateScreen);
    }
    case eNextSearch:
        if (succeeded && found.updateAvailable) return enter(eUpdateAvailable, eUpdateAvailableScreen);
        if (m_quitUnlessNext) return {.call = eQuit};
        // Another controller may arrive while this one waits on its screen.
        if (m_arrivalPending) return {.timerTicks = kArrivalSettleTicks};
        return {};
    case eReconnectSearch:
        if (!succeeded) return reconnectSearchFailed();
        // The update took when the controller now runs the revision this program carries.
        if (found.installedIsNewest) return enter(eFinished, eFinishedScreen);
        return fail(UpdateResultCode::kDone);
    default: return {};
    }
}

UpdateWorkflow::tStep UpdateWorkflow::callAnswered(bool succeeded) { return callAnswered(succeeded, tFound{}); }

UpdateWorkflow::tStep UpdateWorkflow::downloadStarted(bool started, int32_t result) {
    if (started) return {.timerTicks = kWorkerPollTicks};
    // A refusal without a reason of its own is the device not being open in update mode.
    return fail(result == UpdateResultCode::kRunning ? UpdateResultCode::kNotInDfuMode : result);
}

UpdateWorkflow::tStep UpdateWorkflow::waitLongerAnswered(bool yes) {
    if (!yes) return fail(UpdateResultCode::kDone);
    m_reconnectPolls = 1;
    return waitForReboot();
}

UpdateWorkflow::tStep UpdateWorkflow::tick(tWorker worker) {
    if (m_inFlight != eNoCall) return {.timerTicks = kWorkerPollTicks, .turnWheel = true};
    if (m_arrivalPending && (m_state == eNoDevice || m_state == eUpToDate)) {
        m_arrivalPending = false;
        if (m_state == eNoDevice) return startCall(eSearch);
        m_quitUnlessNext = false;
        return startCall(eNextSearch);
    }
    if (m_state != eUpdating) return {};
    if (m_workerDone) {
        // Waiting for the reboot: the wheel turns on every tick, the search comes once a second.
        if (--m_ticksToSearch > 0) return {.timerTicks = kWorkerPollTicks, .turnWheel = true};
        return startCall(eReconnectSearch, {.turnWheel = true});
    }
    if (worker.result == UpdateResultCode::kRunning) {
        // A worker that ended without a result was stopped: the image was not written whole.
        if (worker.ended) return fail(UpdateResultCode::kDownloadFailed);
        return {.timerTicks = kWorkerPollTicks, .turnWheel = true};
    }
    if (worker.result < 0) return fail(worker.result);
    m_workerDone = true;
    m_resultCode = worker.result;
    return startCall(eReconnectSearch);
}

UpdateWorkflow::tStep UpdateWorkflow::tick() { return tick(tWorker{}); }

UpdateWorkflow::tStep UpdateWorkflow::controllerArrived() {
    if (m_state != eNoDevice && m_state != eUpToDate) return {};
    m_arrivalPending = true;
    if (m_inFlight != eNoCall) return {};
    return {.timerTicks = kArrivalSettleTicks};
}

std::optional<size_t> UpdateWorkflow::controllerToTake(const std::vector<tController>& plugged, eCall search) {
    for (size_t index = 0; index < plugged.size(); ++index) {
        if (plugged[index].needsUpdate) return index;
    }
    if (search == eSearch && !plugged.empty()) return 0;
    return std::nullopt;
}

UpdateWorkflow::tStep UpdateWorkflow::enter(eState state, eScreen screen) {
    m_state = state;
    return show(screen);
}

UpdateWorkflow::tStep UpdateWorkflow::show(eScreen screen) {
    m_screen = screen;
    return {.screen = screen};
}

UpdateWorkflow::tStep UpdateWorkflow::startCall(eCall call, tStep step) {
    m_inFlight = call;
    step.call = call;
    step.timerTicks = kWorkerPollTicks;
    return step;
}

UpdateWorkflow::tStep UpdateWorkflow::startCall(eCall call) { return startCall(call, tStep{}); }

UpdateWorkflow::tStep UpdateWorkflow::fail(int32_t code) {
    m_resultCode = code;
    return enter(eFailed, eErrorScreen);
}

UpdateWorkflow::tStep UpdateWorkflow::reconnectSearchFailed() {
    if (m_reconnectPolls >= kReconnectPolls) return {.call = eAskToWaitLonger};
    tStep step = waitForReboot();
    if (m_reconnectPolls == 0) step.screen = show(eWaitingForRebootScreen).screen;
    ++m_reconnectPolls;
    return step;
}

UpdateWorkflow::tStep UpdateWorkflow::waitForReboot() {
    m_ticksToSearch = kReconnectPollTicks;
    return {.timerTicks = kWorkerPollTicks, .turnWheel = true};
}

}  // namespace Orv
