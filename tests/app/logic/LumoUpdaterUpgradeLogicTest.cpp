#include "app/console/SimulatedControllers.h"
#include "app/firmware/FirmwareImages.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "app/logic/RevisionText.h"
#include "app/logic/WizardMessages.h"
#include "keel2/DeviceReturnWait.h"
#include "keel2/ProductIds.h"
#include "tests/keel2/SimulatedBusFixture.h"

#include <gtest/gtest.h>

namespace Orv {
namespace {

using namespace std::chrono_literals;
using Keel2::SimArdenQ32;

class UpgradeLogicTest : public Keel2::SimulatedBusFixture {
protected:
    // A controller as `--simulate` makes it, with the default revision after a flash.
    std::shared_ptr<SimArdenQ32> plugInController(std::string_view description = "") {
        std::string error;
        auto config = Keel2::SimDeviceConfig::parse(description, error);
        EXPECT_TRUE(config) << error;
        return m_bus->plugIn(SimulatedControllers::withDefaults(config.value_or(Keel2::SimDeviceConfig{})));
    }

    // A controller with a serial number of its own, chosen and found.
    std::shared_ptr<SimArdenQ32> plugInAndFind(const std::string& description) {
        const std::string serial = "AQ32-" + std::to_string(++m_lastPort);
        auto controller = plugInController(description + ",serial=" + serial);
        m_logic.chooseSerialNumber(serial);
        EXPECT_TRUE(m_logic.findDevice());
        return controller;
    }

    // Waits on the program clock until the worker has written its result.
    int32_t waitForResult(UpdateResult& result) {
        auto deadline = GP::Clock::now() + 10min;
        while (result == UpdateResultCode::kRunning && GP::Clock::now() < deadline) GP::Clock::sleepFor(40ms);
        return result;
    }

    LumoUpdaterUpgradeLogic m_logic;
    int m_lastPort = 0;
};

TEST(RevisionText, MajorMinorPatch) {
    EXPECT_EQ(RevisionText::format(0x0102), "1.0.2");
    EXPECT_EQ(RevisionText::format(0x0045), "0.4.5");
    EXPECT_EQ(RevisionText::format(0x1234), "18.3.4");
}

TEST(WizardMessages, PlaceholdersAreFilled) {
    EXPECT_EQ(WizardMessages::format(WizardMessages::kFinished),
              "The firmware of your Arden Q32 was successfully updated.");
    std::string error = WizardMessages::format(WizardMessages::kError, -2);
    EXPECT_NE(error.find("(error -2)"), std::string::npos);
    EXPECT_EQ(error.find("Lumo Updater"),
              error.rfind("Lumo Updater") -
                  std::string("quit the Lumo Updater. Then reconnect the Arden Q32, restart ").size() +
                  std::string("quit the ").size());
    EXPECT_EQ(WizardMessages::kLongReconnect.size(), 91u);
}

TEST_F(UpgradeLogicTest, FindsTheControllerInEitherMode) {
    EXPECT_FALSE(m_logic.findDevice()) << "no controller";
    plugInController("serial=AQ32-0001,mode=dfu,revision=0x0044");
    ASSERT_TRUE(m_logic.findDevice()) << "DFU mode: found by the second scan";
    EXPECT_EQ(m_logic.device().mode(), Keel2::DFUDevice::kModeDfu);
    EXPECT_EQ(m_logic.device().info().revision, 0x0044);
    plugInController("serial=AQ32-0002");
    ASSERT_TRUE(m_logic.findDevice()) << "run-time mode: found by the first scan";
    EXPECT_EQ(m_logic.device().info().serialNumber, "AQ32-0002");
    EXPECT_EQ(m_logic.scanControllers().size(), 2u);
}

TEST_F(UpgradeLogicTest, SeveralControllersKeepOneAndTheChosenOne) {
    plugInController("serial=AQ32-0001");
    plugInController("serial=AQ32-0002");
    ASSERT_TRUE(m_logic.findDevice());
    EXPECT_EQ(m_logic.device().info().serialNumber, "AQ32-0001") << "the first one found is kept";
    m_logic.chooseSerialNumber("AQ32-0002");
    ASSERT_TRUE(m_logic.findDevice());
    EXPECT_EQ(m_logic.device().info().serialNumber, "AQ32-0002");
}

TEST_F(UpgradeLogicTest, TheLastCheckReadsTheUpdatedControllerNotTheFirstOneFound) {
    // The other controller stands on the first port, so a search that takes the first one found
    // would read it; the updated one comes back with another serial number, found by its port.
    auto other = plugInController("serial=AQ32-0001,revision=0x0044");
    auto updated = plugInController("serial=AQ32-0002,revision=0x0044,fault=dfu-no-serial,fault=runtime-new-serial");
    m_logic.chooseSerialNumber("AQ32-0002");
    ASSERT_TRUE(m_logic.findDevice());
    ASSERT_TRUE(m_logic.enterUpdateMode());
    UpdateResult result;
    ASSERT_TRUE(m_logic.startUpdate(result));
    EXPECT_EQ(waitForResult(result), UpdateResultCode::kDone);
    ASSERT_TRUE(m_logic.findDevice());
    EXPECT_EQ(m_logic.device().info().serialNumber, "AQ32-0002-B");
    EXPECT_EQ(m_logic.device().info().revision, newestRevisionFor(kVariantNone));
    for (const char* request : {"DfuDetach", "DfuDownload", "DfuGetStatus", "DfuReset"}) {
        EXPECT_EQ(other->requestLog().count(request), 0u) << request;
    }
    EXPECT_GT(updated->requestLog().count("DfuDownload"), 0u);
}

TEST_F(UpgradeLogicTest, TwoBusesInOneProcessEachWithItsOwnLogic) {
    // Another bus beside the test's, with a controller of the same serial number in DFU mode.
    plugInController("serial=AQ32-0001,revision=0x0044");
    auto other = Keel2::SimulatedBus::create();
    std::string error;
    auto otherController = other->plugIn(
        SimulatedControllers::withDefaults(*Keel2::SimDeviceConfig::parse("serial=AQ32-0001,mode=dfu", error)));
    LumoUpdaterUpgradeLogic onOther(Keel2::UsbContext{other});
    ASSERT_TRUE(onOther.findDevice());
    EXPECT_EQ(onOther.device().mode(), Keel2::DFUDevice::kModeDfu);
    ASSERT_TRUE(m_logic.findDevice());
    EXPECT_EQ(m_logic.device().mode(), Keel2::DFUDevice::kModeRuntime);

    UpdateResult result;
    ASSERT_TRUE(onOther.startUpdate(result));
    EXPECT_EQ(waitForResult(result), UpdateResultCode::kDone);
    EXPECT_GT(otherController->requestLog().count("DfuDownload"), 0u);
    EXPECT_EQ(m_bus->controllers()[0]->requestLog().count("DfuDownload"), 0u) << "the test's bus saw nothing of it";
}

TEST_F(UpgradeLogicTest, ReadFirmwareInfo) {
    Keel2::USBDeviceInfo info;
    info.serialNumber = "kept";
    info.revision = 7;
    std::string installed = "unchanged", newest;
    bool updateAvailable = true;
    m_logic.readFirmwareInfo(info, installed, newest, updateAvailable);
    EXPECT_EQ(info.revision, 0);
    EXPECT_EQ(info.serialNumber, "kept");
    EXPECT_EQ(installed, "unchanged");
    EXPECT_EQ(newest, "0.4.5");
    EXPECT_FALSE(updateAvailable);

    struct Case {
        const char* description;
        const char* installed;
        const char* newest;
        bool updateAvailable;
    };
    const Case cases[] = {
        {"revision=0x0044,variant=none", "0.4.4", "0.4.5", true},
        {"revision=0x0045,variant=none", "0.4.5", "0.4.5", false},
        {"revision=0x0101,variant=non3", "1.0.1", "1.0.2", true},
        {"revision=0x0200,variant=non3", "2.0.0", "1.0.2", false},
        {"revision=0x0044,variant=-", "0.4.4", "0.4.5", true},  // no code: the revision of "none"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto controller = plugInAndFind(c.description);
        ASSERT_TRUE(m_logic.device().isOpen());
        m_logic.readFirmwareInfo(info, installed, newest, updateAvailable);
        EXPECT_EQ(info.serialNumber, controller->config().serial);
        EXPECT_EQ(installed, c.installed);
        EXPECT_EQ(newest, c.newest);
        EXPECT_EQ(updateAvailable, c.updateAvailable);
    }
}

TEST_F(UpgradeLogicTest, StartUpdateNeedsDfuMode) {
    plugInController();
    ASSERT_TRUE(m_logic.findDevice());
    UpdateResult result{5};
    EXPECT_FALSE(m_logic.startUpdate(result));
    EXPECT_EQ(result, UpdateResultCode::kNotInDfuMode);
    EXPECT_FALSE(m_logic.isUpdateRunning()) << "no thread was started";
}

TEST_F(UpgradeLogicTest, ASecondStartWhileTheWorkerRunsIsRefused) {
    plugInController("mode=dfu,busy=1,poll=1000");
    ASSERT_TRUE(m_logic.findDevice());
    UpdateResult first;
    ASSERT_TRUE(m_logic.startUpdate(first));
    UpdateResult second;
    EXPECT_FALSE(m_logic.startUpdate(second));
    EXPECT_EQ(second, UpdateResultCode::kWorkerStillRunning) << "not taken for a device outside DFU mode";
    m_logic.stopUpdate();
}

TEST_F(UpgradeLogicTest, ControllerAlreadyInDfuModeNeedsNoDetach) {
    auto controller = plugInController("mode=dfu");
    ASSERT_TRUE(m_logic.findDevice());
    EXPECT_TRUE(m_logic.enterUpdateMode());
    EXPECT_EQ(controller->requestLog().count("DfuDetach"), 0u);
}

// A controller whose model this program has no firmware for is never left in update mode: a
// variant read in run-time mode keeps it from being switched at all; one that cannot be read
// there is read in update mode, and the controller is reset to run-time mode before the error.
TEST_F(UpgradeLogicTest, AControllerWithoutAnImageIsNotLeftInUpdateMode) {
    struct Case {
        const char* controller;
        size_t detaches;
    };
    const Case cases[] = {
        {"variant=zzzz", 0},
        {"fault=variant-short", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        auto controller = plugInAndFind(std::string("revision=0x0044,") + c.controller);
        EXPECT_FALSE(m_logic.enterUpdateMode());
        EXPECT_TRUE(m_logic.noImageForController());
        EXPECT_EQ(controller->requestLog().count("DfuDetach"), c.detaches);
        ASSERT_TRUE(m_logic.findDevice());
        EXPECT_EQ(m_logic.device().mode(), Keel2::DFUDevice::kModeRuntime) << "back in run-time mode";
        controller->unplug();
    }
    // A controller with an image is switched and says nothing of images.
    plugInAndFind("revision=0x0044");
    EXPECT_TRUE(m_logic.enterUpdateMode());
    EXPECT_FALSE(m_logic.noImageForController());
}

TEST_F(UpgradeLogicTest, ResultComesOnceTheControllerIsBack) {
    // Slow enough that the host's own work is small against the waits measured.
    GP::Clock::setSpeedUp(20);
    constexpr auto kReboot = 1500ms;
    constexpr auto kLookingLate = Keel2::DeviceReturnWait::kScanPeriod + Keel2::DeviceReturnWait::kSettleTime + 500ms;
    struct Case {
        const char* description;
        const char* rebootStartsWith;  // the request after which the controller reboots
    };
    // A controller that is not manifestation tolerant is reopened in run-time mode by the download
    // itself; a tolerant one reboots at the reset and the result waits for it.
    const Case cases[] = {{"tolerant=0,reboot-ms=1500", "DfuGetStatus"}, {"tolerant=1,reboot-ms=1500", "DfuReset"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto controller = plugInAndFind(std::string("mode=dfu,") + c.description);
        ASSERT_TRUE(m_logic.device().isOpen());
        UpdateResult result;
        ASSERT_TRUE(m_logic.startUpdate(result));
        EXPECT_EQ(waitForResult(result), UpdateResultCode::kDone);
        auto resultTime = GP::Clock::now();
        auto rebootStart = controller->requestLog().timesOf(c.rebootStartsWith).back();
        EXPECT_GE(resultTime - rebootStart, kReboot);
        EXPECT_LT(resultTime - rebootStart, kReboot + kLookingLate);
        EXPECT_FALSE(m_logic.device().isOpen());
        EXPECT_FALSE(m_logic.isUpdateRunning()) << "the ended worker is joined";
        EXPECT_FALSE(m_logic.isUpdateRunning());
    }
}

// A whole update through the logic: find, enter update mode, download on the worker, and find
// the controller again after its reboot.
struct UpdateCase {
    const char* description;
    bool entersUpdateMode;
    int32_t result;
    bool comesBackUpdated;
};

class WholeUpdateTest : public UpgradeLogicTest, public testing::WithParamInterface<UpdateCase> {};

TEST_P(WholeUpdateTest, EndsWithTheExpectedResult) {
    const UpdateCase& c = GetParam();
    auto controller = plugInController(std::string("serial=AQ32-0100,") + c.description);
    ASSERT_TRUE(m_logic.findDevice());
    m_logic.chooseSerialNumber("AQ32-0100");
    // Every wait has its bound: what a 5 s pause and 15 one-second scans would take to enter
    // update mode; for the worker the manifestation bound of the default wDetachTimeOut (10 s:
    // three 10-second periods) and the 5 s wait for the reboot.
    // Program time runs slower than in the other tests, so that a loaded machine's pauses stay
    // small against these bounds: 10 s of slack are 200 ms of real time.
    GP::Clock::setSpeedUp(50);
    constexpr auto kSlack = 10s;
    constexpr auto kEnterBound = 20s + kSlack;
    constexpr auto kWorkerBound = 30s + 5s + kSlack;
    auto start = GP::Clock::now();
    if (!c.entersUpdateMode) {
        EXPECT_FALSE(m_logic.enterUpdateMode());
        EXPECT_LT(GP::Clock::now() - start, kEnterBound);
        return;
    }
    ASSERT_TRUE(m_logic.enterUpdateMode());
    EXPECT_LT(GP::Clock::now() - start, kEnterBound);
    UpdateResult result;
    start = GP::Clock::now();
    ASSERT_TRUE(m_logic.startUpdate(result));
    EXPECT_EQ(waitForResult(result), c.result);
    EXPECT_LT(GP::Clock::now() - start, kWorkerBound);
    EXPECT_FALSE(m_logic.isUpdateRunning());
    EXPECT_FALSE(m_logic.device().isOpen());
    if (c.result == UpdateResultCode::kDone) {
        uint32_t code = controller->config().variant == std::string("non3") ? kVariantNon3 : kVariantNone;
        auto image = firmwareImageFor(code);
        ASSERT_TRUE(image);
        EXPECT_EQ(controller->receivedImage(), std::vector<uint8_t>(image->data, image->data + image->size))
            << "the controller holds exactly the embedded image";
    }
    // The wizard looks for the controller once a second after the result.
    bool back = false;
    for (int check = 0; check < 10 && !back; ++check) {
        back = m_logic.findDevice();
        if (!back) GP::Clock::sleepFor(1s);
    }
    if (c.comesBackUpdated) {
        ASSERT_TRUE(back);
        EXPECT_EQ(m_logic.device().info().revision,
                  newestRevisionFor(controller->config().variant == std::string("non3") ? kVariantNon3 : kVariantNone));
        EXPECT_EQ(m_logic.device().mode(), Keel2::DFUDevice::kModeRuntime);
    } else if (back) {
        EXPECT_EQ(m_logic.device().info().revision, controller->config().revision) << "not updated";
    }
}

INSTANTIATE_TEST_SUITE_P(
    VariantsManifestationsAndFaults, WholeUpdateTest,
    testing::Values(UpdateCase{"variant=none,revision=0x0044,tolerant=0", true, UpdateResultCode::kDone, true},
                    UpdateCase{"variant=none,revision=0x0044,tolerant=1", true, UpdateResultCode::kDone, true},
                    UpdateCase{"variant=non3,revision=0x0101,tolerant=0", true, UpdateResultCode::kDone, true},
                    UpdateCase{"variant=non3,revision=0x0101,tolerant=1,transfer=1024,busy=2,poll=20", true,
                               UpdateResultCode::kDone, true},
                    UpdateCase{"mode=dfu", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=detach-fails", false, 0, false},
                    UpdateCase{"fault=no-dfu-return", false, 0, false},
                    // Found again by its port when it reports another serial number, or none.
                    UpdateCase{"fault=dfu-new-serial", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=dfu-no-serial", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=dfu-no-serial,tolerant=1", true, UpdateResultCode::kDone, true},
                    UpdateCase{"alt-settings=3,fault=dfu-no-serial", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=status-error@100", true, UpdateResultCode::kDownloadFailed, false},
                    UpdateCase{"fault=dnload-timeout@100", true, UpdateResultCode::kDownloadFailed, false},
                    UpdateCase{"fault=vanish@100", true, UpdateResultCode::kDownloadFailed, false},
                    UpdateCase{"fault=manifest-error", true, UpdateResultCode::kDownloadFailed, false},
                    UpdateCase{"fault=manifest-error,tolerant=1", true, UpdateResultCode::kDownloadFailed, false},
                    UpdateCase{"fault=no-runtime-return", true, UpdateResultCode::kDownloadFailed, false},
                    UpdateCase{"fault=no-runtime-return,tolerant=1", true, UpdateResultCode::kDone, false},
                    UpdateCase{"fault=runtime-new-serial", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=runtime-new-serial,tolerant=1", true, UpdateResultCode::kDone, true},
                    // No image for the controller's model: it is not left in update mode.
                    UpdateCase{"fault=variant-short", false, 0, false}, UpdateCase{"variant=-", false, 0, false},
                    // Real controllers' ways.
                    UpdateCase{"mode=dfu-error", true, UpdateResultCode::kDone, true},
                    UpdateCase{"mode=dfu-error,variant=-", false, 0, false},
                    UpdateCase{"fault=manifest-at-once", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=detach-gone", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=no-will-detach", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=no-will-detach,tolerant=1", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=strict-poll,busy=1,poll=20", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=strict-poll,busy=1,poll=20,tolerant=1", true, UpdateResultCode::kDone, true},
                    UpdateCase{"fault=bad-string-length", true, UpdateResultCode::kDone, true}));

TEST_F(UpgradeLogicTest, DestroyingTheLogicStopsARunningDownload) {
    // Slow enough that a loaded machine's pauses stay small against the bound measured.
    GP::Clock::setSpeedUp(20);
    // A slow controller: every block is busy for a second.
    plugInController("mode=dfu,busy=1,poll=1000");
    auto logic = std::make_unique<LumoUpdaterUpgradeLogic>();
    ASSERT_TRUE(logic->findDevice());
    UpdateResult result;
    ASSERT_TRUE(logic->startUpdate(result));
    while (logic->bytesDownloaded() < 64 * 3) GP::Clock::sleepFor(100ms);
    auto start = GP::Clock::now();
    logic->stopUpdate();
    logic.reset();
    EXPECT_LT(GP::Clock::now() - start, 5s) << "the worker stops at the next block, not after 800 more seconds";
    EXPECT_EQ(result, UpdateResultCode::kRunning) << "a stopped worker writes no result";
}

// A front end may go while the worker is on a path that no stop request interrupts: the worker
// then writes its result into its own share of it. AddressSanitizer tells a write into freed memory.
TEST_F(UpgradeLogicTest, AFrontEndGoneBeforeTheWorkerEndsIsNotWrittenTo) {
    GP::Clock::setSpeedUp(50);
    struct Case {
        const char* description;
        int32_t result;
    };
    const Case cases[] = {
        {"mode=dfu,variant=xxxx", UpdateResultCode::kNoImageForVariant},           // no image: at once
        {"mode=dfu,fault=no-runtime-return,tolerant=1", UpdateResultCode::kDone},  // the reboot wait
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        plugInAndFind(c.description);
        ASSERT_TRUE(m_logic.device().isOpen());
        auto frontEnd = std::make_unique<UpdateResult>();
        ASSERT_TRUE(m_logic.startUpdate(*frontEnd));
        UpdateResult kept = *frontEnd;
        frontEnd.reset();
        EXPECT_EQ(waitForResult(kept), c.result) << "a copy shares the worker's result";
        while (!m_logic.hasWorkerEnded()) GP::Clock::sleepFor(40ms);
    }
}

}  // namespace
}  // namespace Orv
