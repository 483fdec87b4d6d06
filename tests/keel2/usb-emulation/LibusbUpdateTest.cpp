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
#include <tuple>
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

// What one cell of the fault matrix must end in.
struct Expected {
    bool entersUpdateMode;
    int32_t result;
    bool comesBackUpdated;  // found again in run-time mode with the newest revision
};
constexpr Expected kUpdates{true, UpdateResultCode::kDone, true};
constexpr Expected kNoSwitch{false, UpdateResultCode::kRunning, false};
constexpr Expected kDownloadFails{true, UpdateResultCode::kDownloadFailed, false};
// No image for the controller's model: it is brought back to run-time mode, and no worker starts.
constexpr Expected kNoImage{false, UpdateResultCode::kRunning, false};
// Manifested and reported done, but never seen again.
constexpr Expected kDoneButGone{true, UpdateResultCode::kDone, false};

// The program time a whole update may take when nothing in it waits longer than a plain one: the
// switch (a 5 s pause and 15 one-second scans), the worker (the manifestation bound of the
// default wDetachTimeOut and the wait for the reboot) and ten searches a second apart, each with
// room for a loaded machine.
constexpr GP::Clock::Duration kPlainUpdateBound = 30s + (DFUDevice::kManifestationAllowance + 10s) + 20s;

// One cell of the fault matrix: a controller description run as a whole update through the
// upgrade logic, once on the in-process bus and once over libusb, with what it must end in and
// the program time it may take.
struct UpdateCase {
    std::string name;
    std::string description;
    Expected expected;
    GP::Clock::Duration bound;

    friend void PrintTo(const UpdateCase& c, std::ostream* out) { *out << c.description; }
};

// Every fault and real-device behaviour of the controller description (the block faults at block
// 100, strict polling with a busy block to be polled), each with both variants and both kinds of
// manifestation, and the plain update of each.
std::vector<UpdateCase> faultMatrix() {
    struct Fault {
        const char* name;
        const char* description;
        Expected notTolerant;
        Expected tolerant;
        GP::Clock::Duration longerWaits{};  // on top of a plain update's
    };
    const Fault faults[] = {
        {"NoFault", "", kUpdates, kUpdates},
        {"DetachFails", "fault=detach-fails", kNoSwitch, kNoSwitch},
        {"NoDfuReturn", "fault=no-dfu-return", kNoSwitch, kNoSwitch},
        // Found again on its port with another serial number, or none, in DFU mode.
        {"DfuNewSerial", "fault=dfu-new-serial", kUpdates, kUpdates},
        {"DfuNoSerial", "fault=dfu-no-serial", kUpdates, kUpdates},
        // A bootloader with three alternate settings, its functional descriptor after the last.
        {"AltSettings", "alt-settings=3,fault=dfu-no-serial", kUpdates, kUpdates},
        {"StatusError", "fault=status-error@100", kDownloadFails, kDownloadFails},
        {"DnloadTimeout", "fault=dnload-timeout@100", kDownloadFails, kDownloadFails},
        {"Vanish", "fault=vanish@100", kDownloadFails, kDownloadFails},
        {"ManifestError", "fault=manifest-error", kDownloadFails, kDownloadFails},
        // A tolerant controller has finished before it reboots, so its download counts.
        {"NoRuntimeReturn", "fault=no-runtime-return", kDownloadFails, kDoneButGone},
        {"RuntimeNewSerial", "fault=runtime-new-serial", kUpdates, kUpdates},
        {"VariantShort", "fault=variant-short", kNoImage, kNoImage},
        {"ManifestAtOnce", "fault=manifest-at-once", kUpdates, kUpdates},
        {"DetachGone", "fault=detach-gone", kUpdates, kUpdates},
        {"NoWillDetach", "fault=no-will-detach", kUpdates, kUpdates},
        {"BadStringLength", "fault=bad-string-length", kUpdates, kUpdates},
        {"StrictPoll", "fault=strict-poll,busy=1,poll=20", kUpdates, kUpdates, 800 * 20ms},
        // Longer blocks than libusb carries in one control transfer.
        {"LongTransfer", "transfer=8191", kUpdates, kUpdates},
        // Another program holds the DFU interface: refused at once.
        {"InterfaceBusy", "fault=interface-busy", kNoSwitch, kNoSwitch},
        // Slow bootloaders: a status held back while erasing, poll time-outs above a second
        // (with blocks of 4096, so the waits stay few), busy for ever, a status cut short.
        {"LateStatus", "fault=late-status@100:5000", kUpdates, kUpdates, 5s},
        {"StrictLongPoll", "fault=strict-poll,busy=1,poll=3000,transfer=4096", kUpdates, kUpdates, 14 * 3s},
        {"BusyForever", "fault=busy-forever,poll=100", kDownloadFails, kDownloadFails, DFUDevice::kBlockBusyBound},
        {"ShortStatus", "fault=short-status", kDownloadFails, kDownloadFails},
        // Silent while it manifests, until the host resets it (it is never tolerant); its
        // wDetachTimeOut of 1000 is a second.
        {"ManifestSilent", "fault=manifest-silent,detach-timeout=1000", kUpdates, kUpdates,
         DFUDevice::kLongestStatusAnswer},
    };
    struct Axis {
        const char* name;
        const char* description;
    };
    const Axis variants[] = {{"None", "variant=none,revision=0x0044"}, {"Non3", "variant=non3,revision=0x0101"}};
    const Axis manifestations[] = {{"", "tolerant=0"}, {"Tolerant", "tolerant=1"}};
    std::vector<UpdateCase> cases;
    for (const Fault& fault : faults) {
        for (const Axis& variant : variants) {
            for (const Axis& manifestation : manifestations) {
                std::string description = std::string(variant.description) + "," + manifestation.description;
                if (*fault.description != '\0') description += std::string(",") + fault.description;
                const bool tolerant = manifestation.name[0] != '\0';
                cases.push_back({std::string(fault.name) + variant.name + manifestation.name, description,
                                 tolerant ? fault.tolerant : fault.notTolerant, kPlainUpdateBound + fault.longerWaits});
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
        GP::Clock::Duration took{};  // left out of the comparison: it follows the transport

        friend bool operator==(const Outcome& a, const Outcome& b) {
            return std::tie(a.enteredUpdateMode, a.result, a.foundAgain, a.revisionAfter, a.modeAfter) ==
                   std::tie(b.enteredUpdateMode, b.result, b.foundAgain, b.revisionAfter, b.modeAfter);
        }
        friend void PrintTo(const Outcome& o, std::ostream* out) {
            *out << "entered " << o.enteredUpdateMode << ", result " << o.result << ", found again " << o.foundAgain
                 << " at revision " << o.revisionAfter << " in mode " << o.modeAfter;
        }
    };

    // Find, enter update mode, download on the worker, and look for the controller as the wizard
    // does once a second after the result.
    static Outcome update(const UsbContext& context) {
        const auto start = GP::Clock::now();
        Outcome outcome = updateOnce(context);
        outcome.took = GP::Clock::now() - start;
        return outcome;
    }

    static Outcome updateOnce(const UsbContext& context) {
        Outcome outcome;
        LumoUpdaterUpgradeLogic logic(context);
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

    // Both buses in the one process, each update on its own.
    auto bus = SimulatedBus::create();
    auto inProcess = bus->plugIn(config);
    const Outcome onInProcessBus = update(UsbContext{bus});

    auto emulated = plugIn(config);
    const Outcome overLibusb = update(UsbContext{m_transport});
    EXPECT_EQ(overLibusb, onInProcessBus);

    const Expected& expected = GetParam().expected;
    EXPECT_EQ(onInProcessBus.enteredUpdateMode, expected.entersUpdateMode);
    EXPECT_EQ(onInProcessBus.result, expected.result);
    const uint16_t newest = *config.afterRevision;
    const bool updated = onInProcessBus.foundAgain && onInProcessBus.modeAfter == DFUDevice::kModeRuntime &&
                         onInProcessBus.revisionAfter == newest;
    EXPECT_EQ(updated, expected.comesBackUpdated);
    for (const Outcome* outcome : {&onInProcessBus, &overLibusb}) {
        EXPECT_LT(outcome->took, GetParam().bound) << (outcome == &overLibusb ? "over libusb" : "in process");
    }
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
