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
#include <string>
#include <string_view>
#include <vector>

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

// One cell of the fault matrix: a controller description run as a whole update through the
// upgrade logic, once on the in-process bus and once over libusb.
struct UpdateCase {
    std::string name;
    std::string description;

    friend void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.description; }
};

// Every fault of the controller description (the block faults at block 100, strict polling with
// a busy block to be polled), each with both variants and both kinds of manifestation, and the
// plain update of each.
std::vector<UpdateCase> faultMatrix() {
    struct Fault {
        const char* name;
        const char* description;
    };
    const Fault faults[] = {
        {"NoFault", ""},
        {"DetachFails", "fault=detach-fails"},
        {"NoDfuReturn", "fault=no-dfu-return"},
        {"DfuNewSerial", "fault=dfu-new-serial"},
        {"DfuNoSerial", "fault=dfu-no-serial"},
        {"StatusError", "fault=status-error@100"},
        {"DnloadTimeout", "fault=dnload-timeout@100"},
        {"Vanish", "fault=vanish@100"},
        {"ManifestError", "fault=manifest-error"},
        {"NoRuntimeReturn", "fault=no-runtime-return"},
        {"RuntimeNewSerial", "fault=runtime-new-serial"},
        {"VariantShort", "fault=variant-short"},
        {"ManifestAtOnce", "fault=manifest-at-once"},
        {"DetachGone", "fault=detach-gone"},
        {"NoWillDetach", "fault=no-will-detach"},
        {"BadStringLength", "fault=bad-string-length"},
        {"StrictPoll", "fault=strict-poll,busy=1,poll=20"},
        // Longer blocks than libusb carries in one control transfer.
        {"LongTransfer", "transfer=8191"},
        {"InterfaceBusy", "fault=interface-busy"},
        // Slow bootloaders: a status held back while erasing, poll time-outs above a second
        // (with blocks of 4096, so the waits stay few), busy for ever, a status cut short.
        {"LateStatus", "fault=late-status@100:5000"},
        {"StrictLongPoll", "fault=strict-poll,busy=1,poll=3000,transfer=4096"},
        {"BusyForever", "fault=busy-forever,poll=100"},
        {"ShortStatus", "fault=short-status"},
        // Silent while it manifests, until the host resets it; wDetachTimeOut in milliseconds.
        {"ManifestSilent", "fault=manifest-silent,detach-timeout=1000"},
    };
    const Fault variants[] = {{"None", "variant=none,revision=0x0044"}, {"Non3", "variant=non3,revision=0x0101"}};
    const Fault manifestations[] = {{"", "tolerant=0"}, {"Tolerant", "tolerant=1"}};
    std::vector<UpdateCase> cases;
    for (const Fault& fault : faults) {
        for (const Fault& variant : variants) {
            for (const Fault& manifestation : manifestations) {
                std::string description = std::string(variant.description) + "," + manifestation.description;
                if (*fault.description != '\0') description += std::string(",") + fault.description;
                cases.push_back({std::string(fault.name) + variant.name + manifestation.name, description});
            }
        }
    }
    return cases;
}

class LibusbFaultMatrix : public UsbEmulationFixture, public testing::WithParamInterface<UpdateCase> {
protected:
    struct Outcome {
        bool enteredUpdateMode = false;
        int32_t result = UpdateResultCode::kRunning;
        bool foundAgain = false;
        uint16_t revisionAfter = 0;
        int modeAfter = 0;

        friend bool operator==(const Outcome&, const Outcome&) = default;
        friend void PrintTo(const Outcome& o, std::ostream* out) {
            *out << "entered " << o.enteredUpdateMode << ", result " << o.result << ", found again " << o.foundAgain
                 << " at revision " << o.revisionAfter << " in mode " << o.modeAfter;
        }
    };

    // Find, enter update mode, download on the worker, and look for the controller as the wizard
    // does once a second after the result.
    static Outcome update() {
        Outcome outcome;
        LumoUpdaterUpgradeLogic logic;
        if (!logic.findDevice()) return outcome;
        logic.chooseSerialNumber("AQ32-0100");
        outcome.enteredUpdateMode = logic.enterUpdateMode();
        if (!outcome.enteredUpdateMode) return outcome;
        UpdateResult result;
        if (!logic.startUpdate(result)) return outcome;
        auto deadline = GP::Clock::now() + 10min;
        while (result == UpdateResultCode::kRunning && GP::Clock::now() < deadline) GP::Clock::sleepFor(40ms);
        outcome.result = result;
        for (int check = 0; check < 10 && !outcome.foundAgain; ++check) {
            outcome.foundAgain = logic.findDevice();
            if (!outcome.foundAgain) GP::Clock::sleepFor(1s);
        }
        if (outcome.foundAgain) {
            outcome.revisionAfter = logic.device().info().revision;
            outcome.modeAfter = logic.device().mode();
        }
        return outcome;
    }

    // A request log as the two buses can agree on it. Two things in it follow the transport's
    // speed rather than the controller: the requests a host makes to a controller that has left
    // (over libusb they reach the node only until libusb has seen the removal), and how often a
    // waiting host reads the identity of a controller that is not the one it waits for, and how
    // often a host polls a device that stays busy until a bound of program time. Those requests
    // are left out, a run of identity reads that repeats at once is kept once, and so is a run
    // of status polls.
    static std::vector<std::string> comparable(const SimRequestLog& log) {
        constexpr size_t kLongestLook = 8;  // requests of one identity read
        std::vector<std::string> lines;
        std::vector<bool> identityRead;
        for (const SimRequestLog::tEntry& entry : log.entries()) {
            if (entry.result == SimRequestLog::eResult::eGone) continue;
            const std::string line = SimRequestLog::line(entry);
            if (std::string_view(entry.request) == "DfuGetStatus" && !lines.empty() && lines.back() == line) continue;
            lines.push_back(line);
            identityRead.push_back(std::string_view(entry.request) == "GetDescriptor");
        }
        for (bool squeezed = true; squeezed;) {
            squeezed = false;
            for (size_t at = 0; at < lines.size(); ++at) {
                for (size_t period = 1; period <= kLongestLook && at + 2 * period <= lines.size(); ++period) {
                    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(at);
                    const auto second = first + static_cast<std::ptrdiff_t>(period);
                    const auto reads = identityRead.begin() + static_cast<std::ptrdiff_t>(at);
                    if (!std::all_of(reads, reads + static_cast<std::ptrdiff_t>(period),
                                     [](bool read) { return read; }) ||
                        !std::equal(first, second, second)) {
                        continue;
                    }
                    lines.erase(second, second + static_cast<std::ptrdiff_t>(period));
                    identityRead.erase(reads + static_cast<std::ptrdiff_t>(period),
                                       reads + static_cast<std::ptrdiff_t>(2 * period));
                    squeezed = true;
                }
            }
        }
        return lines;
    }

    // The first request where two logs part, with its number; empty when they are the same.
    static std::string firstDifference(const SimRequestLog& actual, const SimRequestLog& expected) {
        const std::vector<std::string> a = comparable(actual);
        const std::vector<std::string> e = comparable(expected);
        for (size_t i = 0; i < std::max(a.size(), e.size()); ++i) {
            const std::string got = i < a.size() ? a[i] : "(nothing)";
            const std::string wanted = i < e.size() ? e[i] : "(nothing)";
            if (got != wanted) return "request " + std::to_string(i) + ": " + got + ", in process: " + wanted;
        }
        return {};
    }
};

TEST_P(LibusbFaultMatrix, SameResultRequestsAndImageAsOnTheInProcessBus) {
    // A whole update waits on many time-outs and reboots; slower program time keeps them long
    // against the emulated node's round trips on a loaded machine.
    GP::Clock::setSpeedUp(4);
    const SimDeviceConfig config =
        SimulatedControllers::withDefaults(configOf("serial=AQ32-0100," + GetParam().description));

    auto bus = SimulatedBus::create();
    UsbDfuDriver::useTransport(bus);
    auto inProcess = bus->plugIn(config);
    const Outcome onInProcessBus = update();
    UsbDfuDriver::useTransport(m_transport);

    auto emulated = plugIn(config);
    const Outcome overLibusb = update();
    EXPECT_EQ(overLibusb, onInProcessBus);
    EXPECT_EQ(firstDifference(emulated->requestLog(), inProcess->requestLog()), "");
    EXPECT_EQ(emulated->receivedImage(), inProcess->receivedImage());
    if (onInProcessBus.result == UpdateResultCode::kDone) {
        uint32_t code = config.variant == std::string("non3") ? kVariantNon3 : kVariantNone;
        auto image = firmwareImageFor(code);
        ASSERT_TRUE(image);
        EXPECT_EQ(emulated->receivedImage(), std::vector<uint8_t>(image->data, image->data + image->size))
            << "the controller holds exactly the embedded image";
    }
    if (overLibusb.enteredUpdateMode && overLibusb.foundAgain && overLibusb.modeAfter == DFUDevice::kModeRuntime) {
        EXPECT_GE(m_testbed->attachments(m_port).size(), 3u) << "run-time, DFU mode, and run-time again";
    }
}

INSTANTIATE_TEST_SUITE_P(FaultsVariantsAndManifestations, LibusbFaultMatrix, testing::ValuesIn(faultMatrix()),
                         [](const testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Orv::Keel2
