/*
 * Checks how controllers on the emulated bus appear to the updater: which device paths are listed
 * per interface class, which of them the catalog's filters accept, and what identity is read
 * through each. The tests plug in controllers, take the paths that libusb's enumeration yields and
 * pass them, widened, to the identity code. Path texts are compared exactly, so a change to the
 * path format shows up here first.
 */
#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ProductIds.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Orv::Keel2 {
namespace {

using LibusbListing = UsbEmulationFixture;

// The class GUID closes each path, in lower case and with its braces. The comparison is
// case-sensitive.
constexpr const char* kUsbClass = "{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
constexpr const char* kHidClass = "{4d1e55b2-f16f-11cf-88cb-001111000030}";
constexpr const char* kDfuClass = "{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}";

// Ports are numbered in the order of plugging in, so the run-time controller sits on port1 and the
// DFU-mode one on port2. In run-time mode HID is interface 0 and DFU interface 1; in DFU mode
// there is no HID path and DFU is interface 0.
TEST_F(LibusbListing, ListsOnePathPerDeviceHidInterfaceOrDfuInterface) {
    plugIn("serial=AQ32-0001");
    plugIn("serial=AQ32-0002,mode=dfu,revision=0x0101");
    const std::string runtime = "usb#vid_3a71&pid_0a30&rev_0044#bus001-port1";
    const std::string dfuMode = "usb#vid_3a71&pid_0a32&rev_0101#bus001-port2";
    struct Case {
        const GP::Guid* interfaceClass;
        std::vector<std::string> paths;
    };
    for (const Case& c :
         {Case{&GP::kUsbDeviceInterfaceClass, {runtime + "#" + kUsbClass, dfuMode + "#" + kUsbClass}},
          Case{&GP::kHidInterfaceClass, {runtime + "-if0#" + kHidClass}},
          Case{&GP::kVendorDfuInterfaceClass, {runtime + "-if1#" + kDfuClass, dfuMode + "-if0#" + kDfuClass}}}) {
        SCOPED_TRACE(c.interfaceClass->toRegistryText());
        // libusb lists the newest device first; the order carries no meaning.
        auto paths = pathsOf(*c.interfaceClass);
        // The expected lists must therefore be in ascending order too: pid_0a30 comes before
        // pid_0a32.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, c.paths);
    }
    // A class that no controller offers gives an empty list.
    EXPECT_TRUE(pathsOf(*GP::Guid::fromRegistryText("{9EB60CC9-94A9-4AE1-A494-77303704CC40}")).empty());
}

// One controller in each mode: both count as USB devices, but only the run-time one has a HID
// interface. The DFU class lists two paths, of which the filter must accept just one.
TEST_F(LibusbListing, TheCatalogsFiltersAcceptTheController) {
    plugIn();
    plugIn("serial=AQ32-0002,mode=dfu");
    struct Case {
        const USBDeviceFilter* filter;
        const GP::Guid* interfaceClass;
        size_t accepted;
    };
    for (const Case& c :
         {Case{&kGenericUsbFilter, &GP::kUsbDeviceInterfaceClass, 2},
          Case{&kOrvUsbFilter, &GP::kUsbDeviceInterfaceClass, 2}, Case{&kOrvHidFilter, &GP::kHidInterfaceClass, 1},
          Case{&kArdenQHidFilter, &GP::kHidInterfaceClass, 1},
          Case{&kArdenQDfuFilter, &GP::kVendorDfuInterfaceClass, 1}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.filter->kind << ", product " << c.filter->productId);
        bool identityCheck = DeviceIdentity::needsIdentityCheck(*c.filter);
        size_t accepted = 0;
        for (const std::string& path : pathsOf(*c.interfaceClass)) {
            // The boolean result adds 0 or 1. Widening character by character is enough because
            // the paths are plain ASCII.
            accepted += DeviceIdentity::acceptDevice(*c.filter, identityCheck, std::wstring(path.begin(), path.end()));
        }
        EXPECT_EQ(accepted, c.accepted);
    }
}

TEST_F(LibusbListing, ReadsIdentityWithStringsByKind) {
    plugIn("serial=AQ32-0042,revision=0x0101");
    auto wide = [](const std::string& path) { return std::wstring(path.begin(), path.end()); };
    // With a single controller there is one path per class; at() throws on an empty list, which
    // fails the test instead of reading past the end.
    std::wstring usb = wide(pathsOf(GP::kUsbDeviceInterfaceClass).at(0));
    std::wstring hid = wide(pathsOf(GP::kHidInterfaceClass).at(0));
    std::wstring dfu = wide(pathsOf(GP::kVendorDfuInterfaceClass).at(0));
    const USBDeviceInfo expected{kVendorId, kRuntimeProductId, 0x0101, "Orv", "Arden Q32", "AQ32-0042"};
    for (auto [path, kind] : {std::pair{usb, USBDeviceFilter::Usb}, std::pair{hid, USBDeviceFilter::Hid},
                              std::pair{dfu, USBDeviceFilter::Dfu}}) {
        SCOPED_TRACE(kind);
        // The same identity must come out whichever interface it is read through.
        EXPECT_EQ(DeviceIdentity::readIdentity(path, kind, true), expected);
        // Without strings the numbers are still filled in, and the serial number stays empty
        // although the controller has one.
        auto numbers = DeviceIdentity::readIdentity(path, kind, false);
        ASSERT_TRUE(numbers);
        EXPECT_EQ(numbers->productId, kRuntimeProductId);
        EXPECT_TRUE(numbers->serialNumber.empty());
    }
}

}  // namespace
}  // namespace Orv::Keel2
