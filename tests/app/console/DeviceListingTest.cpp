/*
 * Checks the device listing as a user reads it: section order, how each controller is described,
 * and what is said when there is none or it can't be opened. DeviceListing::run() gets only a
 * stream, so each test first puts its devices in place, through simulated controllers or a
 * transport that refuses to open, and keeps them alive during the call. The result is 0 in all of
 * these situations; the difference lies in the text.
 */
#include "app/access/ControllerAccess.h"
#include "app/console/DeviceListing.h"
#include "app/console/SimulatedControllers.h"
#include "keel2/ErrorCodes.h"
#include "keel2/ProductIds.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/SimArdenQ32.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Orv {
namespace {

// A bus with one controller that this user may not open, as a device node without access gives.
class LockedBus : public Keel2::UsbTransport {
public:
    // The device can be listed although it can't be opened. Its descriptor holds only the indexes
    // of the strings; the strings themselves would have to be read from an opened device, so the
    // listing has to manage with the numbers.
    std::vector<Keel2::UsbDeviceSummary> devices() override {
        using Keel2::UsbInterfaceClass::kApplicationSpecific, Keel2::UsbInterfaceClass::kDfuSubClass;
        constexpr uint8_t kInterface = 1;
        constexpr uint16_t kDetachTimeOut = 10;
        constexpr uint16_t kTransferSize = 64;
        constexpr uint16_t kRevision = 0x0044;
        Keel2::UsbInterfaceSummary dfu{
            kInterface, kApplicationSpecific, kDfuSubClass, Keel2::UsbInterfaceClass::kDfuRuntimeProtocol,
            Keel2::UsbDfuFunctional{Keel2::UsbDescriptors::kDfuCanDownload | Keel2::UsbDescriptors::kDfuWillDetach,
                                    kDetachTimeOut, kTransferSize}};
        return {{"bus001-port2",
                 {Keel2::kVendorId, Keel2::kRuntimeProductId, kRevision, Keel2::SimArdenQ32::kManufacturerIndex,
                  Keel2::SimArdenQ32::kProductIndex, Keel2::SimArdenQ32::kSerialNumberIndex},
                 {dfu}}};
    }
    uint16_t largestControlData() const override { return Keel2::kHostControlDataLimit; }
    // Refuses for any path and leaves the device pointer untouched, so the caller learns of the
    // failure from the error code alone.
    Keel2::ErrorCode open(const std::string&, int, std::unique_ptr<Keel2::UsbTransportDevice>&) override {
        return Keel2::ErrorCode::kAccessDenied;
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One controller in each mode, so both descriptions must appear in a single listing.
TEST(DeviceListing, HeadingsInWordsAndTheControllerWithItsMode) {
    std::string error;
    // Dereferencing the parse results relies on the descriptions being valid; error isn't looked
    // at.
    SimulatedControllers simulation({*Keel2::SimDeviceConfig::parse("serial=AQ32-0001", error),
                                     *Keel2::SimDeviceConfig::parse("serial=AQ32-0002,mode=dfu", error)},
                                    100);
    std::ostringstream out;
    EXPECT_EQ(DeviceListing::run(out), 0);
    const std::string text = out.str();
    size_t usb = text.find("USB devices\n"), hid = text.find("HID interfaces\n"), dfu = text.find("DFU interfaces\n");
    ASSERT_TRUE(usb != std::string::npos && hid != std::string::npos && dfu != std::string::npos) << text;
    EXPECT_TRUE(usb < hid && hid < dfu) << text;
    EXPECT_FALSE(contains(text, "magic")) << "no internal class names: " << text;
    // From the DFU heading to the end of the text, so a match in the USB or HID section can't
    // stand in for a missing DFU entry.
    const std::string dfuPart = text.substr(dfu);
    EXPECT_TRUE(contains(dfuPart, "serial \"AQ32-0001\"")) << text;
    EXPECT_TRUE(contains(dfuPart, "revision 0.4.4")) << text;
    EXPECT_TRUE(
        contains(dfuPart, "this is the Arden Q32 in run-time mode; the updater finds it through this interface"))
        << text;
    EXPECT_TRUE(contains(dfuPart,
                         "this is the Arden Q32 in DFU mode (its firmware update mode); the updater finds it "
                         "through this interface"))
        << text;
    EXPECT_FALSE(contains(text, "No Arden Q32 is connected")) << text;
}

TEST(DeviceListing, ShowsADeviceStringsControlCharactersEscaped) {
    std::string error;
    SimulatedControllers simulation({*Keel2::SimDeviceConfig::parse("serial=\x1b]0;x\x07", error)}, 100);
    std::ostringstream out;
    EXPECT_EQ(DeviceListing::run(out), 0);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos) << out.str();
    EXPECT_TRUE(contains(out.str(), R"(serial "\x1b]0;x\x07")")) << out.str();
}

// An empty bus isn't an error: the result is still 0. The newlines around the sentence require it
// to be a line of its own.
TEST(DeviceListing, SaysWhenNoControllerIsConnected) {
    std::string error;
    SimulatedControllers simulation({}, 100);
    std::ostringstream out;
    EXPECT_EQ(DeviceListing::run(out), 0);
    EXPECT_TRUE(contains(out.str(), "\nNo Arden Q32 is connected.\n")) << out.str();
}

TEST(DeviceListing, SaysWhyTheControllerCannotBeOpened) {
    std::ostringstream out;
    {
        // The listing has to run while the guard is alive, since the guard holds the locked bus.
        // The text is kept in out and checked afterwards.
        Keel2::UsbDfuDriver::TransportGuard locked(std::make_shared<LockedBus>());
        EXPECT_EQ(DeviceListing::run(out), 0);
    }
    const std::string text = out.str();
    EXPECT_TRUE(contains(text, "cannot open: permission denied (see below)")) << text;
    EXPECT_TRUE(contains(text, "vendor 3a71, product 0a30, revision 0.4.4")) << "the numbers come from the path";
    EXPECT_TRUE(contains(text, "this is the Arden Q32 in run-time mode; the updater cannot open it either")) << text;
    // This system's reason (the udev rule on Linux) comes once, after the list.
    const std::string said = ControllerAccess::permissionReason();
    // The two newlines in front require a blank line between the list and the reason. They are
    // also the 2 in the next search, which starts right behind the first copy: with reason at 100
    // and a text of 40 characters it starts at 142, and finding the text again would mean it was
    // printed twice.
    const size_t reason = text.find("\n\n" + said + "\n");
    ASSERT_NE(reason, std::string::npos) << text;
    EXPECT_EQ(text.find(said, reason + 2 + said.size()), std::string::npos) << text;
}

}  // namespace
}  // namespace Orv
