#include "app/console/ConsoleUpdater.h"
#include "app/logic/UpdateSleepLock.h"
#include "tests/app/console/ConsoleRun.h"
#include "tests/uia/private-logind/PrivateLogind.h"

#include <gtest/gtest.h>

namespace Orv::Testing {
namespace {

// logind's inhibitor lock keeps the machine awake while the firmware is written.
TEST_F(ConsoleUpdaterTest, HoldsTheSleepLockFromTheDownloadUntilTheUpdateEnds) {
    using UIA::PrivateLogind;
    struct Case {
        const char* description;
        int exitCode;
    };
    // Blocks slow enough that the download is seen several times while it runs.
    const Case cases[] = {
        {"revision=0x0044,busy=1,poll=50", ConsoleUpdater::kUpdated},
        {"revision=0x0044,busy=1,poll=50,fault=status-error@100", ConsoleUpdater::kUpdateFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        PrivateLogind logind(PrivateLogind::eLogind::eAllowingLidSwitch);
        ASSERT_EQ(logind.failure(), "");
        int lockedTicks = 0, unlockedTicks = 0;
        // Called on every tick of the download: logind is asked what it holds then.
        m_input.interruptWhen = [&] {
            auto held = logind.inhibitors();
            bool ours =
                held.size() == 1 && held[0].who == UpdateSleepLock::kWho && held[0].why == UpdateSleepLock::kWhy;
            ++(ours ? lockedTicks : unlockedTicks);
            return false;
        };
        ConsoleRun r = run({c.description}, true);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_GT(lockedTicks, 0);
        EXPECT_EQ(unlockedTicks, 0);
        EXPECT_TRUE(logind.waitForInhibitors([](const auto& held) { return held.empty(); }))
            << "released when the update has ended";
    }
}

}  // namespace
}  // namespace Orv::Testing
