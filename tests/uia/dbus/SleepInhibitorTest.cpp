/*
 * Acquires the sleep lock through Platform::acquireSleepInhibitor and compares what a private
 * logind then lists, what the trace says and what the caller gets back. Each case puts its bus in
 * place first, then starts a TraceCapture and then acquires, so the captured lines belong to the
 * acquisition. The first test also destroys the lock and waits for logind's list to empty; the
 * second expects a null lock and one trace line with the reason.
 */
#include "WithoutLogind.h"
#include "tests/support/TraceCapture.h"

#include "tests/uia/private-logind/PrivateLogind.h"
#include "uia/UiaPlatform.h"
#include "uia/platform/linux/SleepInhibitorLogind.h"
#include "uia/power/SleepInhibitor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace Orv::UIA {
namespace {

using eLogind = PrivateLogind::eLogind;
using tInhibitor = PrivateLogind::tInhibitor;
using Self = SleepInhibitorLogind;

const SleepInhibitor::tReason kReason{"Lumo Updater", "Updating the Arden Q32 firmware"};

bool noLocks(const std::vector<tInhibitor>& locks) { return locks.empty(); }

using Orv::Testing::lineCount;
using Orv::Testing::TraceCapture;

TEST(SleepInhibitor, HoldsLogindsLockWhileItLivesAndReleasesItWhenItGoes) {
    struct Case {
        eLogind logind;
        std::string_view what;
        bool blocksLidSwitch;
        std::string_view traced;  // empty: nothing traced
    };
    // A refusal of the lid switch must not cost the whole lock: the second case still expects one,
    // without the lid switch and with one traced line.
    const Case cases[] = {
        {eLogind::eAllowingLidSwitch, Self::kWhatWithLidSwitch, true, ""},
        {eLogind::eRefusingLidSwitch, Self::kWhatWithoutLidSwitch, false, Self::kAccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateLogind logind(c.logind);
        ASSERT_EQ(logind.failure(), "");
        TraceCapture trace;

        auto lock = Platform::acquireSleepInhibitor(kReason);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->blocksLidSwitch(), c.blocksLidSwitch);
        auto held = logind.inhibitors();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_EQ(held[0].what, c.what);
        EXPECT_EQ(held[0].who, kReason.who);
        EXPECT_EQ(held[0].why, kReason.why);
        EXPECT_EQ(held[0].mode, Self::kModeBlock);
        std::string lines = trace.text();
        EXPECT_EQ(lineCount(lines), c.traced.empty() ? 0u : 1u) << lines;
        // An empty string is found at position 0, so this check passes by itself when nothing
        // should be traced; there the count of 0 lines decides.
        EXPECT_NE(lines.find(c.traced), std::string::npos) << lines;

        // Nothing else keeps the descriptor open: the lock goes with the object, not with the process.
        lock.reset();
        EXPECT_TRUE(logind.waitForInhibitors(noLocks));
    }
}

TEST(SleepInhibitor, WithoutABusOrLogindTheCallerGoesOnAndTheTraceSaysWhy) {
    struct Case {
        const char* name;
        Testing::eWithoutLogind how;
        const char* cause;
    };
    const Case cases[] = {
        {"no system bus", Testing::eWithoutLogind::eNoSystemBus, "the system bus cannot be reached"},
        {"a bus without logind", Testing::eWithoutLogind::eBusWithoutLogind,
         "org.freedesktop.DBus.Error.ServiceUnknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty in the case without a bus. Declared before the trace and inside the loop, so
        // a private bus outlives the acquisition and is gone before the next case.
        std::optional<PrivateLogind> bus;
        Testing::systemWithoutLogind(c.how, bus);
        TraceCapture trace;
        EXPECT_EQ(Platform::acquireSleepInhibitor(kReason), nullptr);
        std::string lines = trace.text();
        EXPECT_EQ(lineCount(lines), 1u) << lines;
        EXPECT_NE(lines.find(kReason.why), std::string::npos) << lines;
        EXPECT_NE(lines.find(c.cause), std::string::npos) << lines;
    }
}

}  // namespace
}  // namespace Orv::UIA
