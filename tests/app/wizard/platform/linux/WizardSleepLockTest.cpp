/*
 * Runs a whole wizard update against a simulated controller and reads the inhibitor list at three
 * points: before the click, on reaching the updating state, and after the end state. Each
 * parameter set supplies the controller's configuration and the state its run must end in, so
 * success and failure share one body.
 */
#include "app/logic/UpdateSleepLock.h"
#include "tests/app/wizard/WizardTestFixture.h"
#include "tests/uia/private-logind/PrivateLogind.h"

#include <gtest/gtest.h>

namespace Orv {
namespace {

// The machine must not sleep while the controller's flash is written or while it reboots: the
// lock is logind's, here python3-dbusmock's on a private system bus.
struct tSleepLockCase {
    const char* name;
    const char* controller;
    int32_t endState;
};

class WizardSleepLockTest : public WizardTest, public testing::WithParamInterface<tSleepLockCase> {};

TEST_P(WizardSleepLockTest, TheMachineStaysAwakeFromTheDownloadToTheEndOfTheUpdate) {
    UIA::PrivateLogind logind(UIA::PrivateLogind::eLogind::eAllowingLidSwitch);
    ASSERT_EQ(logind.failure(), "");
    // Exactly one entry must be held, so a lock taken twice fails here too.
    auto ours = [](const std::vector<UIA::PrivateLogind::tInhibitor>& held) {
        return held.size() == 1 && held[0].who == UpdateSleepLock::kWho && held[0].why == UpdateSleepLock::kWhy &&
               held[0].what == "sleep:shutdown:handle-lid-switch" && held[0].mode == "block";
    };
    auto none = [](const std::vector<UIA::PrivateLogind::tInhibitor>& held) { return held.empty(); };
    // The controller has to be present before start(), which returns once the first search has
    // answered; the state is asserted right after it.
    plugInController(GetParam().controller);
    start();
    ASSERT_EQ(wizard->wizardState(), State::eUpdateAvailable);
    EXPECT_TRUE(none(logind.inhibitors())) << "no lock before the update";
    click("FirmwareUpdaterButtonAction");
    runUntilState(State::eUpdating);
    EXPECT_TRUE(ours(logind.inhibitors())) << "the lock is taken as the download starts";
    runUntilState(GetParam().endState);
    // Waits instead of reading the list once, since reaching the end state does not prove that
    // logind has already dropped the entry.
    EXPECT_TRUE(logind.waitForInhibitors(none)) << "the lock goes with the update";
}

INSTANTIATE_TEST_SUITE_P(Ends, WizardSleepLockTest,
                         testing::Values(tSleepLockCase{"Updated", "revision=0x0044", State::eFinished},
                                         tSleepLockCase{"Failed", "revision=0x0044,fault=status-error@100",
                                                        State::eFailed}),
                         [](const testing::TestParamInfo<tSleepLockCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Orv
