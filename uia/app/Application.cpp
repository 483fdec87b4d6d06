#include "uia/app/Application.h"

#include "uia/UiaPlatform.h"
#include "uia/app/EventCodes.h"
#include "uia/app/IMainWindow.h"
#include "uia/app/InternalWindow.h"
#include "uia/app/MessageLoop.h"
#include "uia/power/SystemSleepWatch.h"

namespace Orv::UIA {

namespace {

// After the quit, work posted before it still runs (the quit command among it), as posted
// messages come before the quit message. The rounds are bounded so that a function which posts
// itself again cannot hold the program open.
constexpr int kQuitDrainRounds = 16;

}  // namespace

Application::Application() : m_internalWindow(std::make_unique<InternalWindow>(*this)) {}

Application::~Application() {
    // The internal window goes first, dropping its pending calls, then the timer manager.
    m_internalWindow.reset();
}

bool Application::sendEvent(uint32_t type, void* data, void*) {
    IMainWindow* mainWindow = m_mainWindow;
    return deliverEvent(type, data, &mainWindow);
}

bool Application::deliverEvent(uint32_t type, void* data, void* context) { return handleEvent(type, data, context); }

bool Application::handleEvent(uint32_t type, void* data, void*) {
    if (type != eCommand || data == nullptr || static_cast<tCommandEventData*>(data)->commandId != eQuitCommand) {
        return false;
    }
    if (!queryQuit()) return true;
    if (IMainWindow* window = m_mainWindow) window->destroyNativeWindow();
    m_mainWindow = nullptr;
    m_quit = true;
    return true;
}

bool Application::queryQuit() {
    tAllowEventData allow;
    handleEvent(eQueryQuit, &allow, nullptr);
    return allow.allow != 0;
}

int Application::run() {
    MessageLoop& loop = MessageLoop::current();
    while (!m_quit) loop.runOnePass();
    for (int round = 0; round < kQuitDrainRounds && m_internalWindow->runPostedFunctions(); ++round) {}
    return m_exitStatus;
}

// The screen list is the window system's, built when it starts. Without a way to hear of sleep
// the application runs on without the hooks.
bool Application::start() {
    m_sleepWatch = Platform::startSystemSleepWatch({[this] { onSystemSuspend(); }, [this] { onSystemResume(); }});
    return true;
}

void Application::shutdown() { m_sleepWatch.reset(); }

// The flag is set at once, so the loop ends after the current pass whatever the QueryQuit
// handlers answer; the quit command posted to the main window still runs first and closes it.
void Application::requestQuit() {
    m_quit = true;
    if (m_mainWindow != nullptr) postToUiThread([this] { deliverQuitCommand(); });
}

// No quit command goes to the main window: its eQueryQuit handlers would ask a question that
// nobody can see.
void Application::onDisplayLost() {
    m_exitStatus = kExitDisplayLost;
    m_quit = true;
}

// The window may have gone between the post and now; then there is nothing to close.
void Application::deliverQuitCommand() {
    if (m_mainWindow != nullptr) m_mainWindow->deliverCommand(eQuitCommand);
}

void Application::postToUiThread(std::function<void()> function) { m_internalWindow->post(std::move(function)); }

void Application::setTimerInterval(int intervalMs) { m_timerManager.setInterval(intervalMs); }

int Application::timerInterval() const { return m_timerManager.interval(); }

uint64_t Application::callLater(int64_t delayMicroseconds, std::function<void()> function) {
    return m_internalWindow->callLater(delayMicroseconds, std::move(function));
}

void Application::cancelCallLater(uint64_t id) { m_internalWindow->cancelCallLater(id); }

}  // namespace Orv::UIA
