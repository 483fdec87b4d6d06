/*
 * Drives the whole program through one update on the off-screen window system and compares the
 * screen it ends on with the scenario's prediction. runThroughWizard turns the prediction into an
 * expected screen and error code, then starts the program, whose questions a message box handler
 * answers and counts. Each wait for the wizard goes through runUntil(), which runs the message
 * loop and paints until a condition holds or the bound passes. Differences are noted as problems
 * of the run, which goes on to QUIT unless the program did not start or no waiting screen came
 * within the bound.
 */
#include "tools/soak/WizardSoakRun.h"

#include "app/application/FirmwareUpdaterApp.h"
#include "app/application/LumoUpdaterAppModule.h"
#include "app/application/WizardScreenRecorder.h"
#include "app/logic/UpdateResult.h"
#include "app/logic/WizardMessages.h"
#include "app/wizard/UpdateWizardMainWidget.h"
#include "gp/common/MessageBox.h"
#include "tools/soak/WindowClicks.h"
#include "uia/app/MessageLoop.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowSystem.h"
#include "wisp/core/WidgetSearch.h"
#include "wisp/core/Window.h"
#include "wisp/widgets/MultilineLabel.h"

#include <functional>
#include <string>

namespace Orv::Soak {

namespace {

using State = UpdateWizardMainWidget::eState;

constexpr const char* kActionButton = "FirmwareUpdaterButtonAction";
constexpr const char* kQuitButton = "FirmwareUpdaterButtonQuit";
constexpr const char* kMessageLabel = "FirmwareUpdaterInfoPanelLabel";

// A state shows its own screen at its end.
std::string stateName(int32_t state) {
    return WizardScreenRecorder::screenName(static_cast<UpdateWorkflow::eScreen>(state), false);
}

// The screen the wizard must end on, and the error code it shows there.
struct EndScreen {
    int32_t state;
    // Compared only when the state is eFailed; the other end screens leave it 0.
    int32_t code = 0;
};

// The order matters: an up-to-date controller is offered no update, so its other predictions,
// though filled in, are not looked at. For example, a manifestation tolerant controller with an
// older revision, an image and the fault no-runtime-return has the result kDone but
// comesBackUpdated false, which gives eFailed with kDone.
EndScreen predictedEnd(const SoakPrediction& p) {
    if (p.upToDate) return {State::eUpToDate};
    if (p.noImage) return {State::eFailed, UpdateResultCode::kNoImageForVariant};
    if (!p.entersUpdateMode) return {State::eEnterUpdateModeFailed};
    if (p.result < 0) return {State::eFailed, p.result};
    // Done, but no controller with the new firmware came back: the wizard gives up when asked.
    if (!p.comesBackUpdated) return {State::eFailed, UpdateResultCode::kDone};
    return {State::eFinished};
}

// The program on the off-screen window system, started and ended as its entry does.
class OffScreenProgram {
public:
    explicit OffScreenProgram(SoakRun& run) : m_run(run) {
        // Set before the program starts, so that a question asked during init() is answered too.
        // Unexpected questions are counted as well, so they can also throw off the count checked
        // at the end.
        GP::setMessageBoxHandler([this](std::string_view text, GP::eMessageBoxButtons, GP::eMessageBoxResult,
                                        GP::eMessageBoxIcon, const char*) {
            if (text != WizardMessages::kLongReconnect) m_run.problem("an unexpected question: " + std::string(text));
            ++m_longWaitQuestions;
            return GP::eMessageBoxResult::eNo;
        });
        m_windowSystemStarted = UIA::WindowSystem::start(UIA::eWindowSystemKind::eHeadless);
        m_started = m_windowSystemStarted && m_module.init();
        if (!m_started) m_run.problem("the program did not start");
    }
    ~OffScreenProgram() {
        // Undoes only the steps that succeeded, in reverse: when init() failed, just the window
        // system is stopped. The handler goes last, so that a question asked during the exit still
        // reaches it.
        if (m_started) m_module.exit(true);
        if (m_windowSystemStarted) UIA::WindowSystem::stop();
        GP::setMessageBoxHandler(nullptr);
    }
    OffScreenProgram(const OffScreenProgram&) = delete;
    OffScreenProgram& operator=(const OffScreenProgram&) = delete;

    bool started() const { return m_started; }
    // Neither the pointer nor the cast is checked, so started() must be asked first.
    FirmwareUpdaterApp& app() { return static_cast<FirmwareUpdaterApp&>(*m_module.application()); }
    UpdateWizardMainWidget& wizard() { return *app().wizard(); }
    int longWaitQuestions() const { return m_longWaitQuestions; }

    // Runs the loop until the condition holds; false when the run's bound passed first.
    bool runUntil(const std::function<bool()>& condition) {
        // The condition is tested before the bound, so one that already holds counts even past the
        // deadline. The bound is looked at only between passes; a pass that never returns is left
        // to the watchdog.
        while (!condition()) {
            if (m_run.pastDeadline()) return false;
            UIA::MessageLoop::current().runOnePass();
            if (UIA::WindowSystem* system = UIA::WindowSystem::current()) system->paintInvalidWindows();
        }
        return true;
    }
    // Until the wizard waits for a click: no call running, and on a screen that asks for one.
    bool runUntilScreenWaits() {
        return runUntil([this] {
            const int32_t state = wizard().wizardState();
            return !wizard().callRunning() && state != State::eUpdating && state != State::eNoDevice;
        });
    }

    // Clicks the middle of the named widget; false when it is not shown.
    bool click(const char* elementName) {
        Wisp::Widget* widget = Wisp::findWidget(wizard(), elementName);
        if (widget == nullptr || !widget->isShowing()) return false;
        const GP::Rect rect = widget->paneRect();
        clickInWindow(*app().window(), {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        // Says only that the click was sent; callers wait with runUntil() for its effect.
        return true;
    }

    std::string message() {
        auto* label = dynamic_cast<Wisp::MultilineLabel*>(Wisp::findWidget(wizard(), kMessageLabel));
        return label ? label->text() : std::string();
    }

private:
    SoakRun& m_run;
    LumoUpdaterAppModule m_module;
    bool m_windowSystemStarted = false;
    bool m_started = false;
    int m_longWaitQuestions = 0;
};

}  // namespace

void runThroughWizard(SoakRun& run) {
    const SoakPrediction& predicted = run.scenario().predicted;
    const EndScreen expected = predictedEnd(predicted);
    OffScreenProgram program(run);
    if (!program.started()) return;
    UpdateWizardMainWidget& wizard = program.wizard();
    if (!program.runUntilScreenWaits()) {
        run.problem("no first screen within the bound: still on " + stateName(wizard.wizardState()));
        return;
    }
    if (wizard.wizardState() == State::eUpdateAvailable) {
        if (!program.click(kActionButton)) run.problem("UPDATE is not shown");
        // Leaving eUpdateAvailable is awaited first, because that screen itself waits for a click:
        // runUntilScreenWaits() alone could return at once, before the wizard has acted on UPDATE.
        if (!program.runUntil([&] { return wizard.wizardState() != State::eUpdateAvailable; }) ||
            !program.runUntilScreenWaits()) {
            run.problem("no end within the bound: still on " + stateName(wizard.wizardState()));
            return;
        }
    }
    const int32_t state = wizard.wizardState();
    if (state != expected.state) {
        run.problem(std::string("ended on the ") + stateName(state) + " screen, predicted " +
                    stateName(expected.state));
    } else if (state == State::eFailed &&
               // The computer's cause, when there is one, follows the error text.
               !program.message().starts_with(WizardMessages::format(WizardMessages::kError, expected.code))) {
        run.problem("the error screen says \"" + program.message() + "\", predicted error " +
                    std::to_string(expected.code));
    }
    // Only a finished download whose controller does not come back leads to the question about
    // waiting longer, and the answer No ends the wait, so it is asked once there and not at all on
    // other ends.
    const int questionsExpected = expected.state == State::eFailed && expected.code == UpdateResultCode::kDone ? 1 : 0;
    if (program.longWaitQuestions() != questionsExpected) {
        run.problem("asked " + std::to_string(program.longWaitQuestions()) + " times to wait longer");
    }
    if (!program.click(kQuitButton)) {
        run.problem("QUIT is not shown");
    } else if (!program.runUntil([&] { return program.app().isQuitting(); })) {
        run.problem("QUIT did not end the program");
    }
}

}  // namespace Orv::Soak
