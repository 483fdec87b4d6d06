#include "WithoutLogind.h"
#include "tests/support/TraceCapture.h"

#include "tests/uia/private-bus/LoopDeadline.h"
#include "tests/uia/private-logind/PrivateLogind.h"
#include "uia/app/Application.h"
#include "uia/app/MessageLoop.h"
#include "uia/platform/linux/LogindManager.h"
#include "uia/platform/linux/SystemSleepWatchLogind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA {
namespace {

using namespace std::chrono_literals;
using Orv::Testing::lineCount;
using Orv::Testing::TraceCapture;

const std::string kPrepareForSleep(SystemSleepWatchLogind::kPrepareForSleep);
constexpr const char* kWithoutHooks = "the program is not told when the machine sleeps";
// The trace's channel mode in which a channel is on when its name matches a prefix.
constexpr int kChannelsByPrefix = 1;

class SleepRecordingApplication : public Application {
public:
    void onSystemSuspend() override { calls.push_back("suspend"); }
    void onSystemResume() override { calls.push_back("resume"); }

    std::vector<std::string> calls;
};

// Runs the process's loop until `done` holds or `bound` has passed.
void runLoop(GP::Clock::Duration bound, const std::function<bool()>& done) {
    MessageLoop& loop = MessageLoop::current();
    LoopDeadline deadline(bound);
    loop.addSource(&deadline);
    while (!done() && !deadline.passed()) loop.runOnePass();
    loop.removeSource(&deadline);
}

// A program other than logind sending logind's signal from its own connection.
bool forgePrepareForSleep(DbusConnection& bus, bool goingToSleep) {
    std::string path(LogindManager::kPath), interface(LogindManager::kInterface);
    return sd_bus_emit_signal(bus.handle(), path.c_str(), interface.c_str(), kPrepareForSleep.c_str(), "b",
                              static_cast<int>(goingToSleep)) >= 0 &&
           sd_bus_flush(bus.handle()) >= 0;
}

TEST(SystemSleepWatch, LogindsPrepareForSleepCallsSuspendThenResumeOnceEachSleep) {
    PrivateLogind logind(PrivateLogind::eLogind::eAllowingLidSwitch);
    ASSERT_EQ(logind.failure(), "");
    SleepRecordingApplication application;
    ASSERT_TRUE(application.start());

    // Sent before logind's own: a forged announcement that the bus must not pass on.
    ASSERT_TRUE(forgePrepareForSleep(logind.bus(), true));
    // logind's: a wake-up without a sleep, then two sleeps, each announcement repeated once.
    for (bool goingToSleep : {false, true, true, false, false, true, false}) {
        ASSERT_TRUE(logind.emitManagerSignal(kPrepareForSleep, goingToSleep));
    }
    const std::vector<std::string> expected{"suspend", "resume", "suspend", "resume"};
    runLoop(PrivateLogind::kStartBound, [&] { return application.calls.size() >= expected.size(); });
    // Anything more would already be on its way.
    runLoop(100ms, [] { return false; });
    EXPECT_EQ(application.calls, expected);

    application.shutdown();
    ASSERT_TRUE(logind.emitManagerSignal(kPrepareForSleep, true));
    runLoop(100ms, [] { return false; });
    EXPECT_EQ(application.calls.size(), expected.size()) << "no hooks after shutdown";
}

TEST(SystemSleepWatch, WithoutABusOrLogindTheApplicationStartsWithoutHooksAndTheTraceSaysWhy) {
    struct tCase {
        const char* name;
        Testing::eWithoutLogind how;
        const char* cause;
    };
    const tCase cases[] = {
        {"no system bus", Testing::eWithoutLogind::eNoSystemBus, "the system bus cannot be reached"},
        {"a bus without logind", Testing::eWithoutLogind::eBusWithoutLogind, "logind is not on the system bus"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<PrivateLogind> bus;
        Testing::systemWithoutLogind(c.how, bus);
        // A plain run says nothing; the line is there for whoever switches the channel on.
        for (bool channelOn : {false, true}) {
            SCOPED_TRACE(channelOn ? "Power traced" : "plain run");
            GP::Trace::setChannelMode(channelOn ? kChannelsByPrefix : 0);
            GP::Trace::clearChannelPrefixes();
            if (channelOn) GP::Trace::addChannelPrefix(std::string(LogindManager::kQuietTraceChannel));
            TraceCapture trace;
            SleepRecordingApplication application;
            EXPECT_TRUE(application.start());
            std::string lines = trace.text();
            EXPECT_EQ(lineCount(lines), channelOn ? 1u : 0u) << lines;
            if (channelOn) {
                EXPECT_NE(lines.find(kWithoutHooks), std::string::npos) << lines;
                EXPECT_NE(lines.find(c.cause), std::string::npos) << lines;
            }
            application.shutdown();
        }
        GP::Trace::setChannelMode(0);
        GP::Trace::clearChannelPrefixes();
    }
}

}  // namespace
}  // namespace Orv::UIA
