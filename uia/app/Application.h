#pragma once

#include "uia/app/EventTarget.h"
#include "uia/app/EventTimerManager.h"
#include "uia/app/IApplication.h"

#include <memory>
#include <string>

namespace Orv::UIA {

class IMainWindow;
class InternalWindow;
class SystemSleepWatch;

// The program's one application object: the message loop, the quit sequence, the timers and the
// ways of running code later on the UI thread. Created and used on the UI thread; only
// postToUiThread, callLater and cancelCallLater may be called from other threads.
class Application : public EventTarget, public IApplication {
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // EventTarget: events reach deliverEvent with a context pointing at a copy of the main-window
    // pointer.
    bool sendEvent(uint32_t type, void* data, void* context) override;
    // Handles the quit command (eCommand 30002); nothing else.
    bool handleEvent(uint32_t type, void* data, void* context) override;
    virtual bool deliverEvent(uint32_t type, void* data, void* context);
    virtual std::string hostName() const { return "Standalone"; }
    // Called on the UI thread when the system announces that the machine is going to sleep, and
    // when it has woken from that sleep; once each per sleep. The base does nothing.
    virtual void onSystemSuspend() {}
    virtual void onSystemResume() {}
    // Called on the UI thread when the connection to the display broke: the windows are gone and
    // nobody can be asked anything. The base ends the loop at once, and run() returns
    // kExitDisplayLost; an override ends what must not be cut off first, then calls the base.
    virtual void onDisplayLost();

    // The status the program ends with after its display was lost (sysexits' EX_IOERR).
    static constexpr int kExitDisplayLost = 74;

    // IApplication
    void setModule(AppModule* module) override { m_module = module; }
    // 0 after a quit, kExitDisplayLost when the display went away.
    int run() override;
    bool start() override;
    void shutdown() override;
    void requestQuit() override;
    void postToUiThread(std::function<void()> function) override;
    void setTimerInterval(int intervalMs) override;
    int timerInterval() const override;
    uint64_t callLater(int64_t delayMicroseconds, std::function<void()> function) override;
    void cancelCallLater(uint64_t id) override;

    AppModule* module() const { return m_module; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    IMainWindow* mainWindow() const { return m_mainWindow; }
    // The first standalone window registers itself here and clears it when it goes.
    void setMainWindow(IMainWindow* window) { m_mainWindow = window; }
    bool isQuitting() const { return m_quit; }
    EventTimerManager& timerManager() { return m_timerManager; }

    // Asks the application's eQueryQuit handlers; false when one refused. Closing the main window
    // asks this too.
    bool queryQuit();

private:
    void deliverQuitCommand();

    AppModule* m_module = nullptr;
    std::string m_name;
    IMainWindow* m_mainWindow = nullptr;
    bool m_quit = false;
    int m_exitStatus = 0;
    EventTimerManager m_timerManager;
    std::unique_ptr<InternalWindow> m_internalWindow;
    // Feeds onSystemSuspend and onSystemResume from start() to shutdown().
    std::unique_ptr<SystemSleepWatch> m_sleepWatch;
};

}  // namespace Orv::UIA
