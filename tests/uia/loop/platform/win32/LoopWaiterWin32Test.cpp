#include "uia/app/ILoopSource.h"
#include "uia/app/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <windows.h>

namespace Orv::UIA {
namespace {

using namespace std::chrono_literals;

// No test may hang: a pass comes round by this deadline at the latest.
constexpr auto kFailSafe = 10s;
// How many passes a test waits for what it expects.
constexpr int kPassBound = 1000;

// An event of the system as a loop source, counting the passes it was signalled in.
class EventSource : public ILoopSource {
public:
    EventSource() : m_event(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) { MessageLoop::current().addSource(this); }
    ~EventSource() override {
        MessageLoop::current().removeSource(this);
        ::CloseHandle(m_event);
    }
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    HANDLE event() const { return m_event; }
    tLoopWaitable waitable() const override { return {reinterpret_cast<std::intptr_t>(m_event)}; }
    std::optional<GP::Clock::TimePoint> nextDeadline() const override { return m_failSafe; }
    void dispatch(bool signalled, GP::Clock::TimePoint) override {
        if (signalled) ++signals;
    }

    int signals = 0;

private:
    HANDLE m_event;
    GP::Clock::TimePoint m_failSafe = GP::Clock::now() + kFailSafe;
};

template <class Done>
bool runPassesUntil(Done&& done) {
    for (int pass = 0; pass < kPassBound && !done(); ++pass) MessageLoop::current().runOnePass();
    return done();
}

TEST(LoopWaiterWin32Test, AnEventSetByAnotherThreadEndsTheWaitAndItsSourceRuns) {
    EventSource source;
    std::jthread setter([&] {
        std::this_thread::sleep_for(20ms);
        ::SetEvent(source.event());
    });
    EXPECT_TRUE(runPassesUntil([&] { return source.signals == 1; }));
}

TEST(LoopWaiterWin32Test, EverySourceWhoseEventIsSetRunsInTheSamePass) {
    // One wait reports one handle; the others set as well must not wait for later passes.
    EventSource first, second, third;
    ::SetEvent(first.event());
    ::SetEvent(third.event());
    MessageLoop::current().runOnePass();
    EXPECT_EQ(first.signals, 1);
    EXPECT_EQ(second.signals, 0);
    EXPECT_EQ(third.signals, 1);
}

TEST(LoopWaiterWin32Test, AnEventSetWhenAWakeUpEndsTheWaitStillRunsItsSource) {
    // The wake-up (or a window message) ends the wait before the event is reported; a source whose
    // event is set meanwhile must not starve behind wake-ups that keep coming.
    EventSource source;
    ::SetEvent(source.event());
    MessageLoop::current().wake();
    MessageLoop::current().runOnePass();
    EXPECT_EQ(source.signals, 1);
}

// A message-only window of the UI thread, as the instance marker and the device notifications make.
class MessageOnlyWindow {
public:
    static constexpr UINT kTestMessage = WM_APP + 1;

    MessageOnlyWindow() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &MessageOnlyWindow::procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        ::RegisterClassExW(&windowClass);
        m_window =
            ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageOnlyWindow() {
        ::DestroyWindow(m_window);
        ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
    }
    MessageOnlyWindow(const MessageOnlyWindow&) = delete;
    MessageOnlyWindow& operator=(const MessageOnlyWindow&) = delete;

    HWND handle() const { return m_window; }
    std::vector<WPARAM> received;

private:
    static constexpr const wchar_t* kClassName = L"LumoLoopTestWindow";

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<MessageOnlyWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr && message == kTestMessage) {
            self->received.push_back(wParam);
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

TEST(LoopWaiterWin32Test, MessagesPostedFromAnotherThreadReachTheirWindowInOrder) {
    MessageOnlyWindow window;
    ASSERT_NE(window.handle(), nullptr);
    EventSource failSafe;  // gives the waits an end
    std::jthread poster([&] {
        for (WPARAM value = 1; value <= 3; ++value)
            ::PostMessageW(window.handle(), MessageOnlyWindow::kTestMessage, value, 0);
    });
    EXPECT_TRUE(runPassesUntil([&] { return window.received.size() == 3; }));
    EXPECT_EQ(window.received, (std::vector<WPARAM>{1, 2, 3}));
}

TEST(LoopWaiterWin32Test, AStrayQuitMessageDoesNotEndTheLoopsWork) {
    // The loop ends by the application's rule only; WM_QUIT in the queue is dropped, and the
    // messages after it are still delivered.
    MessageOnlyWindow window;
    EventSource failSafe;
    ::PostQuitMessage(0);
    ::PostMessageW(window.handle(), MessageOnlyWindow::kTestMessage, 7, 0);
    EXPECT_TRUE(runPassesUntil([&] { return window.received.size() == 1; }));
}

}  // namespace
}  // namespace Orv::UIA
