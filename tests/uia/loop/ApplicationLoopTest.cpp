/*
 * Drives an Application and its message loop through posted functions, delayed calls, timers and
 * quit requests. Tests queue their work and then call run, which a queued function or timer ends
 * through requestQuit, or they step the loop with runOnePass. For quitting, FakeMainWindow and
 * TestApplication work as a pair: close asks through queryQuit, the application counts the
 * question and may refuse, and the window is destroyed only on consent. Delays given to callLater
 * are in microseconds, so 30000 means 30 ms.
 */
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/IMainWindow.h"
#include "uia/app/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace Orv::UIA {
namespace {

using namespace std::chrono_literals;

// An application whose QueryQuit handler can refuse, as the update application's does while an
// update runs.
class TestApplication : public Application {
public:
    bool handleEvent(uint32_t type, void* data, void* context) override {
        if (type == eQueryQuit) {
            ++queryQuitCount;
            // Left alone, allow keeps the value the sender set, which lets the quit go on; 0
            // refuses it.
            if (refuseQuit) static_cast<tAllowEventData*>(data)->allow = 0;
            return true;
        }
        return Application::handleEvent(type, data, context);
    }

    bool refuseQuit = false;
    int queryQuitCount = 0;
};

// A main window as the window layer will make it: commands go to the window, then to the
// application; closing asks the application first; destroying it while no quit runs asks for one.
class FakeMainWindow : public IMainWindow {
public:
    explicit FakeMainWindow(Application& application) : m_application(application) { application.setMainWindow(this); }

    void deliverCommand(int32_t commandId) override {
        tCommandEventData data{commandId};
        m_application.sendEvent(eCommand, &data, nullptr);
    }
    void destroyNativeWindow() override {
        destroyed = true;
        // The window takes itself off the application before asking to quit, so that quit finds no
        // main window to close again. When a quit is what destroys the window, isQuitting stops a
        // second request.
        if (m_application.mainWindow() == this) m_application.setMainWindow(nullptr);
        if (!m_application.isQuitting()) m_application.requestQuit();
    }
    void bringToFront() override { ++raised; }

    // The user clicks the close box.
    void close() {
        if (m_application.queryQuit()) destroyNativeWindow();
    }

    bool destroyed = false;
    int raised = 0;

private:
    Application& m_application;
};

class ApplicationLoopTest : public testing::Test {
protected:
    // No test may hang: after this the loop ends with a failure.
    void armFailSafe() {
        // The cast turns 10s into 10000000 microseconds. A test that ends sooner leaves this call
        // waiting, and it is dropped with app.
        app.callLater(std::chrono::duration_cast<std::chrono::microseconds>(10s).count(), [this] {
            ADD_FAILURE() << "the loop did not end by itself";
            app.requestQuit();
        });
    }

    TestApplication app;
};

// If a pass went on until the queue was empty, a function that keeps posting itself would hold up
// the rest of the loop.
TEST_F(ApplicationLoopTest, AFunctionPostedFromAPostedFunctionRunsOnTheNextPass) {
    std::vector<std::string> order;
    app.postToUiThread([&] {
        order.push_back("outer");
        app.postToUiThread([&] { order.push_back("inner"); });
    });
    MessageLoop::current().runOnePass();
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    MessageLoop::current().runOnePass();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(ApplicationLoopTest, FunctionsPostedFromOtherThreadsRunOnTheUiThreadInTheirOrder) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 250;
    std::thread::id uiThread = std::this_thread::get_id();
    std::map<int, std::vector<int>> seen;  // touched on the UI thread only
    int total = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                // t and i are copied because the function runs later, when the posting loop has
                // moved on or ended.
                app.postToUiThread([&, t, i] {
                    EXPECT_EQ(std::this_thread::get_id(), uiThread);
                    seen[t].push_back(i);
                    // The count reaches 4 * 250 = 1000 in the last function, so the quit leaves
                    // none unrun. It needs no lock, as it changes on the UI thread alone.
                    if (++total == kThreads * kPosts) app.requestQuit();
                });
            }
        });
    }
    armFailSafe();
    app.run();
    for (std::thread& poster : posters) poster.join();
    ASSERT_EQ(total, kThreads * kPosts);
    // Order holds per thread: the values of one thread must rise from 0 to 249, while those of
    // different threads may mix.
    for (auto& [thread, values] : seen) {
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "thread " << thread;
    }
}

TEST_F(ApplicationLoopTest, DelayedCallsRunOnceInTheOrderOfTheirDelays) {
    std::vector<std::string> order;
    app.callLater(30000, [&] { order.push_back("30 ms"); });
    app.callLater(0, [&] { order.push_back("now"); });
    // A negative delay counts as zero, so this call stays behind the one made just before it.
    app.callLater(-5, [&] { order.push_back("negative"); });
    uint64_t cancelled = app.callLater(10000, [&] { order.push_back("cancelled"); });
    // At 60 ms the cancelled call's 10 ms are long over, so a cancel that failed would show in the
    // list.
    app.callLater(60000, [&] { app.requestQuit(); });
    app.cancelCallLater(cancelled);
    armFailSafe();
    app.run();
    EXPECT_EQ(order, (std::vector<std::string>{"now", "negative", "30 ms"}));
}

TEST_F(ApplicationLoopTest, CancellingAFiredOrUnknownCallIsHarmless) {
    int runs = 0;
    uint64_t id = app.callLater(0, [&] {
        ++runs;
        app.requestQuit();
    });
    armFailSafe();
    app.run();
    app.cancelCallLater(id);
    app.cancelCallLater(id + 1000);
    EXPECT_EQ(runs, 1);
}

TEST_F(ApplicationLoopTest, ADelayedCallFromAnotherThreadWakesTheWaitingLoop) {
    std::thread::id uiThread = std::this_thread::get_id();
    std::thread other([&] {
        // The loop may already be waiting for the fail-safe ten seconds away; without a wake-up
        // this 1 ms call would be held up with it.
        app.callLater(1000, [&] {
            EXPECT_EQ(std::this_thread::get_id(), uiThread);
            app.requestQuit();
        });
    });
    armFailSafe();
    app.run();
    other.join();
}

TEST_F(ApplicationLoopTest, APeriodicTimerTicksThroughTheLoop) {
    struct Counter : EventTarget {
        bool handleEvent(uint32_t type, void*, void* context) override {
            if (type == eTimer && ++ticks == 3) app->requestQuit();
            interval = *static_cast<int32_t*>(context);
            return true;
        }
        Application* app = nullptr;
        int ticks = 0;
        int32_t interval = 0;
    } counter;
    counter.app = &app;
    // At ten times the speed, three 40 ms ticks take about 12 ms of real time. The setting is
    // static, so it is put back after the run for the tests that follow.
    GP::Clock::setSpeedUp(10.0);
    app.timerManager().addTimer(&counter, 40, 0);
    armFailSafe();
    app.run();
    GP::Clock::setSpeedUp(1.0);
    EXPECT_EQ(counter.ticks, 3);
    EXPECT_EQ(counter.interval, 40);
}

TEST_F(ApplicationLoopTest, SetTimerIntervalIsRefusedWhileATimerRunsOrForZero) {
    EventTarget target;
    app.setTimerInterval(0);
    EXPECT_EQ(app.timerInterval(), 40);
    EventTimer* timer = app.timerManager().addTimer(&target, 40, 0);
    app.setTimerInterval(20);
    EXPECT_EQ(app.timerInterval(), 40);
    app.timerManager().removeTimer(timer);
    app.setTimerInterval(20);
    EXPECT_EQ(app.timerInterval(), 20);
}

// The question is asked, but a refusal saves just the window: the loop ends regardless, with
// result 0.
TEST_F(ApplicationLoopTest, RequestQuitEndsTheLoopEvenWhenQueryQuitRefuses) {
    FakeMainWindow window(app);
    app.refuseQuit = true;
    app.postToUiThread([&] { app.requestQuit(); });
    armFailSafe();
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.queryQuitCount, 1) << "the quit command reached the application before the loop ended";
    EXPECT_FALSE(window.destroyed);
}

TEST_F(ApplicationLoopTest, RequestQuitClosesTheMainWindowWhenQueryQuitAllows) {
    FakeMainWindow window(app);
    app.postToUiThread([&] { app.requestQuit(); });
    armFailSafe();
    app.run();
    EXPECT_TRUE(window.destroyed);
    EXPECT_EQ(app.mainWindow(), nullptr);
}

TEST_F(ApplicationLoopTest, ClosingTheMainWindowWithARefusingHandlerKeepsTheLoopRunning) {
    FakeMainWindow window(app);
    app.refuseQuit = true;
    bool ranAfterClose = false;
    app.postToUiThread([&] {
        window.close();
        // Running this 20 ms later proves that the loop outlived the refused close. The second
        // close is allowed, destroys the window and thereby requests the quit that ends run.
        app.callLater(20000, [&] {
            ranAfterClose = true;
            EXPECT_FALSE(window.destroyed);
            app.refuseQuit = false;
            window.close();
        });
    });
    armFailSafe();
    app.run();
    EXPECT_TRUE(ranAfterClose);
    EXPECT_TRUE(window.destroyed);
    EXPECT_EQ(app.queryQuitCount, 2) << "closing asks once; the quit that follows closes no further window";
}

TEST_F(ApplicationLoopTest, PendingWorkIsDroppedWithTheApplication) {
    int runs = 0;
    {
        TestApplication other;
        other.postToUiThread([&] { ++runs; });
        other.callLater(0, [&] { ++runs; });
    }
    // Both dropped functions would be due before this 1 ms call, so one that had survived would
    // get its turn before the loop ends.
    app.callLater(1000, [&] { app.requestQuit(); });
    app.run();
    EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace Orv::UIA
