/*
 * Checks the description built for the updater: first its fixed texts and version, then its
 * operations against a simulated controller. An operation's accessor returns a callable, hence the
 * double parentheses, as in findDevice()(). The operations run as one sequence, from finding the
 * controller through entering update mode to starting and stopping an update, and each step relies
 * on the state the previous one left.
 */
#include "app/console/SimulatedControllers.h"
#include "app/description/LumoUpdaterDescription.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "tests/keel2/SimulatedBusFixture.h"
#include "uia/app/AppModule.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv {
namespace {

// A program file whose version block names its own "FileVersion".
const unsigned char kVersionBlock[] = "CompanyName=Corvanta\nFileVersion=9.8.7\n";
// The size leaves out the literal's terminating zero, so the resource holds the text alone.
const GP::ResourceEntry kWithVersion[] = {{"VERSION", "", 1, kVersionBlock, sizeof kVersionBlock - 1}};
const GP::ResourceModule kResources{kWithVersion};

// Its construction alone supplies the version block: the version is read without init ever being
// called.
class ModuleWithVersion : public UIA::AppModule {
public:
    ModuleWithVersion() : AppModule(kResources) {}
    bool init() override { return false; }
    void exit(bool) override {}  // never started: nothing to release
};

TEST(AppDescription, TextsAreThisProgramsOwn) {
    LumoUpdaterUpgradeLogic logic;
    auto description = makeLumoUpdaterDescription(logic);
    struct Case {
        const char* field;
        const std::string& actual;
        const char* expected;
    };
    const Case cases[] = {
        {"deviceName", description->deviceName(), "Arden Q32"},
        {"productCode", description->productCode(), "Lumo"},
        {"productCode2", description->productCode2(), "Lumo"},
        {"productName", description->productName(), "Lumo Updater"},
        {"appName", description->appName(), "ARDEN Q32 UPDATER"},
        {"windowTitle", description->windowTitle(), "Lumo Updater"},  // the product name, not appName
        {"version", description->version(), "3.17.0"},                // no module: the built-in text
        {"appId", description->appId(), "LumoUpdater-5B0E2C71-3D84-4F29-9A6B-C1E7D0F3A852"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.field;
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the web addresses below are checked the same way.
    EXPECT_EQ(description->copyright().rfind("\u00a9 ", 0), 0u) << "the copyright sign, a space, the year";
    const auto& lines = description->contributorLines();
    // Stops before the last line, which has to be empty. With three lines, 0 and 1 are checked
    // here and 2 after the loop. Writing i + 1 on the left avoids size() - 1, which would wrap
    // around for an empty list.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty()) << "contributor line " << i;
    }
    EXPECT_TRUE(lines.back().empty());
    for (const std::string* address : {&description->knowledgeBaseAddress(), &description->webSiteAddress()}) {
        EXPECT_EQ(address->rfind("https://", 0), 0u) << *address;
    }
}

TEST(AppDescription, VersionComesFromTheProgramsVersionBlock) {
    // Has to exist before the version is read; without a module the same call gives the built-in
    // 3.17.0.
    ModuleWithVersion module;
    LumoUpdaterUpgradeLogic logic;
    EXPECT_EQ(makeLumoUpdaterDescription(logic)->version(), "9.8.7");
}

class AppDescriptionOperations : public Keel2::SimulatedBusFixture {
protected:
    // Declared before the description that is built from it, so it is constructed first and
    // destroyed last.
    LumoUpdaterUpgradeLogic m_logic;
    std::unique_ptr<AppDescription> m_description = makeLumoUpdaterDescription(m_logic);
};

// Each operation is told apart from the others by what it does to a simulated controller.
TEST_F(AppDescriptionOperations, EachReachesItsOwnLogicCall) {
    const AppDescription& d = *m_description;
    EXPECT_FALSE(d.findDevice()()) << "nothing plugged in";
    std::string error;
    // Revision 0x0044 reads back as 0.4.4, below the newest 0.4.5, which is what makes an update
    // available further down.
    auto config =
        Keel2::SimDeviceConfig::parse("serial=AQ32-0001,revision=0x0044,variant=none,busy=1,poll=1000", error);
    ASSERT_TRUE(config) << error;
    auto controller = m_bus->plugIn(SimulatedControllers::withDefaults(*config));
    ASSERT_TRUE(d.findDevice()());

    Keel2::USBDeviceInfo info;
    std::string installed, newest;
    // Starts as false so that the true expected below can only come from the call.
    bool updateAvailable = false;
    d.readFirmwareInfo()(info, installed, newest, updateAvailable);
    EXPECT_EQ(info.serialNumber, "AQ32-0001");
    EXPECT_EQ(installed, "0.4.4");
    EXPECT_EQ(newest, "0.4.5");
    EXPECT_TRUE(updateAvailable);

    // Tried before entering update mode on purpose: the failure and the detach count of 0 tell
    // this operation from enterUpdateMode, which raises the count to 1. Once the controller is in
    // update mode, the same call succeeds.
    EXPECT_FALSE(d.reenterUpdateMode()()) << "re-entering never detaches a controller in run-time mode";
    EXPECT_EQ(controller->requestLog().count("DfuDetach"), 0u);
    ASSERT_TRUE(d.findDevice()()) << "the failed reconnection closed the device";
    ASSERT_TRUE(d.enterUpdateMode()());
    EXPECT_EQ(controller->requestLog().count("DfuDetach"), 1u);
    EXPECT_TRUE(d.reenterUpdateMode()());

    d.onWindowCreated()(nullptr);
    EXPECT_FALSE(d.isUpdateRunning()());
    UpdateResult result;
    ASSERT_TRUE(d.startUpdate()(result));
    EXPECT_TRUE(d.isUpdateRunning()());
    // The worker may still be running when this returns, so the loop below waits for its end
    // before the result is examined.
    d.stopUpdate()();
    // Each question waits up to half a second of program time for the worker to end.
    constexpr int kQuestions = 20;
    int asked = 0;
    // The counter rises only after an answer of "still running". A worker already gone leaves it
    // at 0, while twenty such answers, up to ten seconds of program time, bring it to 20 and fail
    // the check below.
    while (d.isUpdateRunning()() && ++asked < kQuestions) {}
    EXPECT_LT(asked, kQuestions) << "the worker stops at the next block, long before the download ends";
    EXPECT_EQ(result, UpdateResultCode::kRunning) << "a stopped worker writes no result";
}

}  // namespace
}  // namespace Orv
