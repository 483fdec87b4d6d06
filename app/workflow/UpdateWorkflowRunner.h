#pragma once

#include "app/description/AppDescription.h"
#include "app/logic/UpdateResult.h"
#include "app/wizard/BackgroundCall.h"
#include "app/wizard/ControllerArrivalListener.h"
#include "app/workflow/IWizardView.h"
#include "app/workflow/UpdateWorkflow.h"
#include "uia/power/SleepInhibitor.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Orv {

// Carries the workflow's steps out: it makes the logic's calls (the long ones on a helper thread,
// asked for their answer on every tick), starts the download and follows the worker's result,
// keeps the machine awake while the update runs, asks whether to wait longer for the controller,
// and hands each screen to the view. UI thread only.
//
// Destroying the runner stops listening for controllers first, then stops a call still running on
// the helper thread at its next wait (a closed window never waits out a switch into update mode)
// and waits for it, before the operations go.
class UpdateWorkflowRunner {
public:
    // The logic's operations the wizard uses.
    struct tOperations {
        AppDescription::Check findDevice;
        AppDescription::Check enterUpdateMode;
        AppDescription::Check reenterUpdateMode;
        AppDescription::StartUpdate startUpdate;
        AppDescription::ReadFirmwareInfo readFirmwareInfo;
        // Optional: without it a worker that ended without a result is never noticed.
        AppDescription::Check hasWorkerEnded;
        // Optional: without it no progress is shown.
        AppDescription::Percent downloadProgress;
        // Optional: without it a controller without an image is offered RETRY.
        AppDescription::Check noImageForController;
        // Optional, both or neither: without them a search takes the first controller it finds,
        // and none is offered after the first.
        AppDescription::SurveyControllers surveyControllers;
        AppDescription::ChooseController chooseController;
    };

    UpdateWorkflowRunner(IWizardView& view, tOperations operations);
    ~UpdateWorkflowRunner();
    UpdateWorkflowRunner(const UpdateWorkflowRunner&) = delete;
    UpdateWorkflowRunner& operator=(const UpdateWorkflowRunner&) = delete;

    // Shows the connect screen and looks for the controller at once.
    void start();
    void click(UpdateWorkflow::eButton button);
    // The tick the view scheduled.
    void onTick();

    const UpdateWorkflow& workflow() const { return m_workflow; }
    bool callRunning() const { return m_call.busy(); }

private:
    void apply(UpdateWorkflow::tStep step);
    void showScreen(UpdateWorkflow::eScreen screen);
    void startCall(UpdateWorkflow::eCall call);
    void takeAnswer(bool succeeded);
    // The sleep lock follows the state: held exactly while the update runs.
    void keepAwakeWhileUpdating();
    UpdateWorkflow::tStep startDownload();
    UpdateWorkflow::tStep askToWaitLonger();
    // Finds the controller and, when found, reads its revisions into m_read; when not, tells a
    // controller this user may not open in m_accessProblem (helper thread). The first search and
    // the one for the next controller first choose which controller to take.
    bool searchAndRead(UpdateWorkflow::eCall search);
    // Makes the controller that the search takes the one findDevice opens; false when there is
    // none to take.
    bool chooseController(UpdateWorkflow::eCall search);

    IWizardView& m_view;
    tOperations m_operations;
    UpdateWorkflow m_workflow;
    UpdateResult m_updateResult{UpdateResultCode::kRunning};
    // What the last successful search read; written by the helper thread before its answer.
    IWizardView::tFirmware m_read;
    // Why the last search found nothing although a controller is plugged in; written with m_read.
    std::string m_accessProblem;
    std::unique_ptr<UIA::SleepInhibitor> m_sleepLock;
    // The lock was asked for in this update (the system may have none to give).
    bool m_sleepLockAsked = false;
    BackgroundCall m_call;
    std::unique_ptr<ControllerArrivalListener> m_arrivals;
};

}  // namespace Orv
