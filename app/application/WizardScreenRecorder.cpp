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

#include <array>
#include <iostream>

namespace Orv {

namespace {

// After the window's own tick, so the screen it looks at is painted.
constexpr int kPriority = Wisp::Window<UIA::StandaloneWindow>::kTimerPriority - 1;
// The share of the image, in percent, at which the updating screen is saved again.
constexpr int32_t kHalfWritten = 50;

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

std::string WizardScreenRecorder::screenName(UpdateWorkflow::eScreen screen, bool aboutShown) {
    if (aboutShown) return "about";
    // By UpdateWorkflow::eScreen; every screen has its name.
    static constexpr auto kNames = std::to_array<const char*>(
        {"connect", "up-to-date", "update-available", "updating", "retry", "finished", "error", "switching", "retrying",
         "still-not-in-update-mode", "waiting-for-reboot", "no-access"});
    static_assert(kNames.size() == UpdateWorkflow::eScreenCount);
    return kNames[screen];
}

void WizardScreenRecorder::look() {
    // A search still running leaves the screen about to change; the screens of the switch into
    // update mode show just while theirs runs.
    const UpdateWorkflow::eScreen screen = m_wizard.screen();
    const bool showsTheCall = screen == UpdateWorkflow::eSwitchingScreen || screen == UpdateWorkflow::eRetryingScreen;
    if (m_wizard.callRunning() && !showsTheCall) return;
    std::string name = screenName(screen, m_wizard.aboutShown());
    // The download is shown once more when half of the image is written.
    if (screen == UpdateWorkflow::eUpdatingScreen && m_wizard.progressShown() >= kHalfWritten) name += "-half";
    if (name == m_lastScreen) return;
    m_lastScreen = name;
    if (m_options.screenshotDir) save(name);
    if (m_options.clickThrough) clickThrough(screen);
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

// Update where it is offered, FINISH where it is; every other screen that waits ends the run, as a user would quit
// there (retrying without a power cycle, rescanning an empty bus or waiting for a controller that
// stays away would change nothing).
void WizardScreenRecorder::clickThrough(UpdateWorkflow::eScreen screen) {
    if (m_quitRequested) return;
    if (screen == UpdateWorkflow::eUpdateAvailableScreen && !m_wizard.aboutShown()) {
        m_wizard.onAction();
        return;
    }
    // The switch and the download carry on by themselves.
    if (screen == UpdateWorkflow::eSwitchingScreen || screen == UpdateWorkflow::eUpdatingScreen) return;
    // FINISH, and Quit on the up-to-date screen, offer the next controller that needs an update,
    // and quit when there is none.
    if (screen == UpdateWorkflow::eFinishedScreen || screen == UpdateWorkflow::eUpToDateScreen) {
        m_wizard.onQuit();
        return;
    }
    m_quitRequested = true;
    m_application.postToUiThread([&application = m_application] { application.requestQuit(); });
}

}  // namespace Orv
