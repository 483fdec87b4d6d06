#pragma once

#include <cstdint>
#include <functional>

namespace Orv::UIA {

class AppModule;

// The application as its module and the rest of the program see it.
class IApplication {
public:
    virtual ~IApplication() = default;

    // The owning module; null detaches.
    virtual void setModule(AppModule* module) = 0;
    // The message loop; returns the program's exit status once the application has ended: 0 when
    // it quit.
    virtual int run() = 0;
    // Builds what the application needs before the loop runs; false ends the program at once.
    virtual bool start() = 0;
    virtual void shutdown() = 0;
    virtual void requestQuit() = 0;

    // Any thread: runs the function on the UI thread at the loop's next pass. It must not be empty.
    virtual void postToUiThread(std::function<void()> function) = 0;
    // The timer manager's base interval; it changes only while no timer is registered.
    virtual void setTimerInterval(int intervalMs) = 0;
    virtual int timerInterval() const = 0;
    // Any thread: runs the function once on the UI thread after the delay (microseconds); the id
    // cancels it. Cancelling a call that has run or was cancelled does nothing.
    virtual uint64_t callLater(int64_t delayMicroseconds, std::function<void()> function) = 0;
    virtual void cancelCallLater(uint64_t id) = 0;
};

}  // namespace Orv::UIA
