#include "app/workflow/UpdateWorkflowRunner.h"

#include "app/access/ControllerAccess.h"
#include "app/logic/ErrorExplanation.h"
#include "app/logic/UpdateSleepLock.h"
#include "app/logic/WizardMessages.h"
#include "gp/common/MessageBox.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"

namespace Orv {

namespace {

// Shown for the revision and the serial number before a controller is found.
constexpr const char* kUnknownValue = "-";

}  // namespace

UpdateWorkflowRunner::UpdateWorkflowRunner(IWizardView& view, tOperations operations)
    : m_view(view), m_operations(std::move(operations)) {}

UpdateWorkflowRunner::~UpdateWorkflowRunner() {
    m_arrivals.reset();
    // m_call waits for a call still running as it goes, before the operations and m_read.
}

void UpdateWorkflowRunner::start() {
    if (!m_arrivals) {
        m_arrivals = std::make_unique<ControllerArrivalListener>([this] { apply(m_workflow.controllerArrived()); });
    }
    apply(m_workflow.start());
}

void UpdateWorkflowRunner::click(UpdateWorkflow::eButton button) { apply(m_workflow.click(button)); }

void UpdateWorkflowRunner::onTick() {
    if (m_call.busy()) {
        if (std::optional<bool> answer = m_call.takeAnswer()) {
            takeAnswer(*answer);
        } else {
            apply(m_workflow.tick());
        }
        return;
    }
    UpdateWorkflow::tWorker worker;
    if (m_workflow.downloading()) {
        // The worker marks its end after its result, so a result read after the end is final.
        worker.ended = m_operations.hasWorkerEnded && m_operations.hasWorkerEnded();
        worker.result = m_updateResult.load();
    }
    apply(m_workflow.tick(worker));
    if (m_workflow.downloading() && m_operations.downloadProgress) m_view.showProgress(m_operations.downloadProgress());
}

void UpdateWorkflowRunner::takeAnswer(bool succeeded) {
    const UpdateWorkflow::eCall answered = m_workflow.callInFlight();
    m_view.showBusy(false);
    UpdateWorkflow::tFound found;
    found.locked = !succeeded && answered == UpdateWorkflow::eSearch && !m_accessProblem.empty();
    found.noImage = !succeeded &&
                    (answered == UpdateWorkflow::eEnterUpdateMode || answered == UpdateWorkflow::eRetryUpdateMode) &&
                    m_operations.noImageForController && m_operations.noImageForController();
    if (succeeded && (answered == UpdateWorkflow::eSearch || answered == UpdateWorkflow::eReconnectSearch ||
                      answered == UpdateWorkflow::eNextSearch)) {
        m_view.showFirmware(m_read.info.serialNumber, m_read.installed, m_read.newest);
        found.updateAvailable = m_read.updateAvailable;
        found.installedIsNewest = m_read.installed == m_read.newest;
    }
    apply(m_workflow.callAnswered(succeeded, found));
}

void UpdateWorkflowRunner::apply(UpdateWorkflow::tStep step) {
    if (step.screen) showScreen(*step.screen);
    keepAwakeWhileUpdating();
    if (step.turnWheel) m_view.turnWheel();
    switch (step.call) {
    case UpdateWorkflow::eNoCall: break;
    case UpdateWorkflow::eSearch:
    case UpdateWorkflow::eEnterUpdateMode:
    case UpdateWorkflow::eRetryUpdateMode:
    case UpdateWorkflow::eReconnectSearch:
    case UpdateWorkflow::eNextSearch: startCall(step.call); break;
    // The answers of these come at once and lead to the next step.
    case UpdateWorkflow::eStartDownload: apply(startDownload()); return;
    case UpdateWorkflow::eAskToWaitLonger: apply(askToWaitLonger()); return;
    case UpdateWorkflow::eQuit:
        if (UIA::Application* application = UIA::currentApplication()) application->requestQuit();
        break;
    }
    if (step.timerTicks > 0) m_view.scheduleTick(step.timerTicks);
}

void UpdateWorkflowRunner::showScreen(UpdateWorkflow::eScreen screen) {
    if (screen == UpdateWorkflow::eConnectScreen) {
        // Nothing is known of a controller yet, but the revision this program brings.
        IWizardView::tFirmware fresh;
        m_operations.readFirmwareInfo(fresh.info, fresh.installed, fresh.newest, fresh.updateAvailable);
        m_view.showFirmware(kUnknownValue, kUnknownValue, fresh.newest);
    }
    std::string detail;
    if (screen == UpdateWorkflow::eErrorScreen) detail = errorExplanation(m_workflow.resultCode());
    if (screen == UpdateWorkflow::eNoAccessScreen) detail = m_accessProblem;
    m_view.showScreen(screen, m_workflow.resultCode(), detail);
    if (screen == UpdateWorkflow::eUpdatingScreen) m_view.showProgress(0);
}

void UpdateWorkflowRunner::startCall(UpdateWorkflow::eCall call) {
    std::function<bool()> run;
    switch (call) {
    case UpdateWorkflow::eSearch:
    case UpdateWorkflow::eReconnectSearch:
    case UpdateWorkflow::eNextSearch: run = [this, call] { return searchAndRead(call); }; break;
    case UpdateWorkflow::eEnterUpdateMode: run = m_operations.enterUpdateMode; break;
    default:
        // After a power cycle the controller may already be in update mode; else it is found
        // and switched again.
        run = [this] {
            if (m_operations.reenterUpdateMode()) return true;
            // A controller found without firmware for it in this program is not switched again.
            if (m_operations.noImageForController && m_operations.noImageForController()) return false;
            return m_operations.findDevice() && m_operations.enterUpdateMode();
        };
        break;
    }
    m_view.showBusy(true);
    m_call.start(std::move(run));
}

bool UpdateWorkflowRunner::chooseController(UpdateWorkflow::eCall search) {
    if (!m_operations.surveyControllers || !m_operations.chooseController) return search != UpdateWorkflow::eNextSearch;
    const std::vector<UpdateWorkflow::tController> plugged = m_operations.surveyControllers();
    const std::optional<size_t> taken = UpdateWorkflow::controllerToTake(plugged, search);
    if (!taken) return search != UpdateWorkflow::eNextSearch;
    m_operations.chooseController(plugged[*taken].serialNumber);
    return true;
}

bool UpdateWorkflowRunner::searchAndRead(UpdateWorkflow::eCall search) {
    m_accessProblem.clear();
    // After its reboot the controller just updated is looked for, whichever it is.
    if (search != UpdateWorkflow::eReconnectSearch && !chooseController(search)) return false;
    if (!m_operations.findDevice()) {
        // Nothing found may still be a controller that is plugged in but closed to this user.
        if (!ControllerAccess::lockedControllers().empty()) m_accessProblem = ControllerAccess::permissionSummary();
        return false;
    }
    m_read = {};
    m_operations.readFirmwareInfo(m_read.info, m_read.installed, m_read.newest, m_read.updateAvailable);
    return true;
}

void UpdateWorkflowRunner::keepAwakeWhileUpdating() {
    const bool updating = m_workflow.state() == UpdateWorkflow::eUpdating;
    if (updating && !m_sleepLockAsked) {
        m_sleepLockAsked = true;
        m_sleepLock = UpdateSleepLock::acquire();
    } else if (!updating) {
        m_sleepLockAsked = false;
        m_sleepLock.reset();
    }
}

UpdateWorkflow::tStep UpdateWorkflowRunner::startDownload() {
    m_updateResult = UpdateResultCode::kRunning;
    const bool started = m_operations.startUpdate(m_updateResult);
    return m_workflow.downloadStarted(started, m_updateResult.load());
}

UpdateWorkflow::tStep UpdateWorkflowRunner::askToWaitLonger() {
    const GP::eMessageBoxResult answer =
        GP::showMessageBox(WizardMessages::kLongReconnect, GP::eMessageBoxButtons::eYesNo, GP::eMessageBoxResult::eYes,
                           GP::eMessageBoxIcon::eNone);
    return m_workflow.waitLongerAnswered(answer == GP::eMessageBoxResult::eYes);
}

}  // namespace Orv
