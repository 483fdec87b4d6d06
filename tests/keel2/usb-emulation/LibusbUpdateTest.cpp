#include "app/console/SimulatedControllers.h"
#include "app/firmware/FirmwareImages.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/DFUDevice.h"
#include "keel2/ProductIds.h"
#include "keel2/drivers/sim/SimulatedBus.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace Orv::Keel2 {
namespace {

using namespace std::chrono_literals;

class LibusbReEnumeration : public UsbEmulationFixture {
protected:
    // Waits until libusb lists the port's controller with that product id.
    bool waitForProduct(uint16_t productId) {
        auto deadline = GP::Clock::now() + 1min;
        const std::string port = "bus001-port" + std::to_string(m_port);
        while (GP::Clock::now() < deadline) {
            for (const UsbDeviceSummary& device : m_transport->devices()) {
                if (device.location == port && device.device.idProduct == productId) return true;
            }
            GP::Clock::sleepFor(10ms);
        }
        return false;
    }
};

TEST_F(LibusbReEnumeration, DetachAndResetComeBackUnderNewIdsAndDeviceNumbers) {
    plugIn("serial=AQ32-0005,reboot-ms=1500");
    const int runtimeNumber = m_testbed->deviceNumber(m_port).value_or(0);
    const std::string path = pathsOf(GP::kVendorDfuInterfaceClass).at(0);
    DFUDevice device;
    ASSERT_TRUE(device.openIfDfuCapable(std::wstring(path.begin(), path.end())));
    ASSERT_TRUE(device.detach());
    ASSERT_TRUE(waitForProduct(dfuModeProductIdOf(kRuntimeProductId))) << "libusb saw the DFU-mode controller arrive";
    const int dfuNumber = m_testbed->deviceNumber(m_port).value_or(0);
    EXPECT_GT(dfuNumber, runtimeNumber);
    ASSERT_TRUE(device.reconnectInDfuMode());
    EXPECT_EQ(device.mode(), DFUDevice::kModeDfu);

    ASSERT_TRUE(device.reset());
    ASSERT_TRUE(waitForProduct(kRuntimeProductId)) << "libusb saw the run-time controller arrive";
    EXPECT_GT(m_testbed->deviceNumber(m_port).value_or(0), dfuNumber);
    EXPECT_EQ(m_transport->devices().size(), 1u) << "the earlier attachments are gone from libusb's list";
}

// A whole update through the upgrade logic: find, enter update mode, download on the worker,
// and find the controller again after its reboot.
struct UpdateCase {
    const char* name;
    const char* description;

    friend void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.description; }
};

class LibusbWholeUpdate : public UsbEmulationFixture, public testing::WithParamInterface<UpdateCase> {
protected:
    struct Outcome {
        int32_t result = UpdateResultCode::kRunning;
        bool backUpdated = false;
    };

    static Outcome update() {
        Outcome outcome;
        LumoUpdaterUpgradeLogic logic;
        if (!logic.findDevice()) return outcome;
        logic.chooseSerialNumber("AQ32-0100");
        if (!logic.enterUpdateMode()) return outcome;
        UpdateResult result;
        if (!logic.startUpdate(result)) return outcome;
        auto deadline = GP::Clock::now() + 10min;
        while (result == UpdateResultCode::kRunning && GP::Clock::now() < deadline) GP::Clock::sleepFor(40ms);
        outcome.result = result;
        // The wizard looks for the controller once a second after the result.
        for (int check = 0; check < 10 && !outcome.backUpdated; ++check) {
            outcome.backUpdated = logic.findDevice() && logic.device().mode() == DFUDevice::kModeRuntime;
            if (!outcome.backUpdated) GP::Clock::sleepFor(1s);
        }
        return outcome;
    }

    // The first request where two logs part, with its number; empty when they are the same.
    static std::string firstDifference(const SimRequestLog& actual, const SimRequestLog& expected) {
        auto a = actual.entries();
        auto e = expected.entries();
        for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
            std::string got = i < a.size() ? SimRequestLog::line(a[i]) : "(nothing)";
            std::string wanted = i < e.size() ? SimRequestLog::line(e[i]) : "(nothing)";
            if (got != wanted) return "request " + std::to_string(i) + ": " + got + ", in process: " + wanted;
        }
        return {};
    }
};

TEST_P(LibusbWholeUpdate, SameRequestsAsOnTheInProcessBusAndTheImageByteForByte) {
    // A whole update waits on many time-outs and reboots; slower program time keeps them long
    // against the emulated node's round trips on a loaded machine.
    GP::Clock::setSpeedUp(4);
    const SimDeviceConfig config =
        SimulatedControllers::withDefaults(configOf(std::string("serial=AQ32-0100,") + GetParam().description));

    auto bus = SimulatedBus::create();
    UsbDfuDriver::useTransport(bus);
    auto inProcess = bus->plugIn(config);
    Outcome overBus = update();
    UsbDfuDriver::useTransport(m_transport);
    ASSERT_EQ(overBus.result, UpdateResultCode::kDone);

    auto emulated = plugIn(config);
    Outcome overLibusb = update();
    EXPECT_EQ(overLibusb.result, UpdateResultCode::kDone);
    EXPECT_TRUE(overLibusb.backUpdated) << "found again in run-time mode after the update";
    EXPECT_GT(inProcess->requestLog().count("DfuDownload"), 0u);
    EXPECT_EQ(firstDifference(emulated->requestLog(), inProcess->requestLog()), "");
    uint32_t code = config.variant == std::string("non3") ? kVariantNon3 : kVariantNone;
    auto image = firmwareImageFor(code);
    ASSERT_TRUE(image);
    EXPECT_EQ(emulated->receivedImage(), std::vector<uint8_t>(image->data, image->data + image->size))
        << "the controller holds exactly the embedded image";
    EXPECT_GE(m_testbed->attachments(m_port).size(), 3u) << "run-time, DFU mode, and run-time again";
}

INSTANTIATE_TEST_SUITE_P(VariantsAndManifestations, LibusbWholeUpdate,
                         testing::Values(UpdateCase{"None", "variant=none,revision=0x0044,tolerant=0"},
                                         UpdateCase{"NoneTolerant", "variant=none,revision=0x0044,tolerant=1"},
                                         UpdateCase{"Non3", "variant=non3,revision=0x0101,tolerant=0"},
                                         UpdateCase{"Non3Tolerant", "variant=non3,revision=0x0101,tolerant=1"},
                                         // Real controllers' ways: the bus resets libusb makes for a
                                         // controller that waits for them, and a detach whose status
                                         // stage never comes back.
                                         UpdateCase{"NoWillDetach",
                                                    "variant=none,revision=0x0044,fault=no-will-detach"},
                                         UpdateCase{"DetachGone", "variant=none,revision=0x0044,fault=detach-gone"}),
                         [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Orv::Keel2
