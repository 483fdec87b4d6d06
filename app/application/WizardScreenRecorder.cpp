#include "app/application/WizardScreenRecorder.h"

#include "app/wizard/UpdateWizardMainWidget.h"
#include "gp/common/Trace.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/EventTimerManager.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowBase.h"
#include "uia/window/WindowScreenshot.h"
#include "uia/window/WindowSystem.h"
#include "wisp/core/Window.h"

#include <iostream>

namespace Orv {

namespace {

// After the window's own tick, so the screen it looks at is painted.
constexpr int kPriority = Wisp::Window<UIA::StandaloneWindow>::kTimerPriority - 1;

}  // namespace

WizardScreenRecorder::WizardScreenRecorder(UIA::Application& application, UpdateWizardMainWidget& wizard,
                                           UIA::WindowBase& window, const WizardRunOptions& options)
    : m_application(application), m_wizard(wizard), m_window(window), m_options(options) {
    m_timer = application.timerManager().addTimer(this, 0, kPriority);
}

WizardScreenRecorder::~WizardScreenRecorder() {
    if (m_timer != nullptr) m_application.timerManager().removeTimer(m_timer);
}

bool WizardScreenRecorder::handleEvent(uint32_t type, void*, void*) {
    if (type != UIA::eTimer) return false;
    look();
    return true;
}

std::string WizardScreenRecorder::screenName(int32_t state, bool waitingForReboot, bool aboutShown) {
    if (aboutShown) return "about";
    switch (state) {
    case UpdateWizardMainWidget::eNoDevice: return "connect";
    case UpdateWizardMainWidget::eUpToDate: return "up-to-date";
    case UpdateWizardMainWidget::eUpdateAvailable: return "update-available";
    case UpdateWizardMainWidget::eUpdating: return waitingForReboot ? "waiting-for-reboot" : "updating";
    case UpdateWizardMainWidget::eEnterUpdateModeFailed: return "retry";
    case UpdateWizardMainWidget::eFinished: return "finished";
    case UpdateWizardMainWidget::eFailed: return "error";
    default: return "state-" + std::to_string(state);
    }
}

void WizardScreenRecorder::look() {
    // A search or a mode switch still running leaves the screen about to change.
    if (m_wizard.callRunning()) return;
    const bool waitingForReboot =
        m_wizard.wizardState() == UpdateWizardMainWidget::eUpdating && m_wizard.reconnectPolls() > 0;
    const std::string screen = screenName(m_wizard.wizardState(), waitingForReboot, m_wizard.aboutShown());
    if (screen == m_lastScreen) return;
    m_lastScreen = screen;
    if (m_options.screenshotDir) save(screen);
    if (m_options.clickThrough) clickThrough(waitingForReboot);
}

void WizardScreenRecorder::save(const std::string& name) {
    if (UIA::WindowSystem* system = UIA::WindowSystem::current()) system->paintInvalidWindows();
    const std::filesystem::path file = *m_options.screenshotDir / (name + ".png");
    if (UIA::saveWindowScreenshot(m_window, file.string())) {
        std::cout << "saved " << file.string() << std::endl;
    } else {
        std::cerr << "lumo-updater: cannot save " << file.string() << std::endl;
    }
}

// Update where it is offered; every other screen that waits ends the run, as a user would quit
// there (retrying without a power cycle, rescanning an empty bus or waiting for a controller that
// stays away would change nothing).
void WizardScreenRecorder::clickThrough(bool waitingForReboot) {
    if (m_quitRequested) return;
    const int32_t state = m_wizard.wizardState();
    if (state == UpdateWizardMainWidget::eUpdateAvailable && !m_wizard.aboutShown()) {
        m_wizard.onAction();
        return;
    }
    if (state == UpdateWizardMainWidget::eUpdating && !waitingForReboot) return;
    m_quitRequested = true;
    m_application.postToUiThread([&application = m_application] { application.requestQuit(); });
}

}  // namespace Orv
