/*
 * Builds configuration bytes from single descriptors, runs them through
 * UsbDescriptors::parseConfiguration and checks which interface ends up with the DFU functional
 * descriptor. The small builders return byte vectors that are chained with the local operator+, so
 * that each case reads as the order of its descriptors. The cases move the functional descriptor
 * around, repeat the DFU interface in several alternate settings and set a HID descriptor against
 * it.
 */
#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/sim/SimDescriptors.h"

#include <gtest/gtest.h>

namespace Orv::Keel2 {
namespace {

using Bytes = std::vector<uint8_t>;

// The left side is taken by value, so a chain such as a + b + c appends to a temporary and leaves
// the operands as they were.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

constexpr uint16_t kTransferSize = 1024;
constexpr uint8_t kHidInterface = 0;
constexpr uint8_t kDfuInterface = 1;

// The settings share interface number 1 and differ only in bAlternateSetting, so three of them
// still have to come out as one interface.
Bytes dfuSetting(uint8_t setting) {
    return SimDescriptors::interface({.bInterfaceNumber = kDfuInterface,
                                      .bAlternateSetting = setting,
                                      .bInterfaceClass = UsbInterfaceClass::kApplicationSpecific,
                                      .bInterfaceSubClass = UsbInterfaceClass::kDfuSubClass,
                                      .bInterfaceProtocol = UsbInterfaceClass::kDfuModeProtocol});
}
Bytes hidInterface() {
    return SimDescriptors::interface({.bInterfaceNumber = kHidInterface, .bInterfaceClass = UsbInterfaceClass::kHid}) +
           SimDescriptors::hid({.wReportDescriptorLength = kTransferSize});
}
Bytes functional() {
    return SimDescriptors::dfuFunctional(
        {.bmAttributes = UsbDescriptors::kDfuCanDownload, .wTransferSize = kTransferSize});
}

TEST(UsbDescriptors, TheDfuFunctionalDescriptorWhereverItStands) {
    struct Case {
        const char* name;
        Bytes body;  // what follows the configuration descriptor
        // The second case expects 1, as its three settings are one interface and it has no HID
        // interface.
        size_t interfaces;
        bool found;
    };
    const Case cases[] = {
        {"in the default setting", hidInterface() + dfuSetting(0) + functional(), 2, true},
        {"after the last of three alternate settings", dfuSetting(0) + dfuSetting(1) + dfuSetting(2) + functional(), 1,
         true},
        {"among the configuration's own descriptors", functional() + hidInterface() + dfuSetting(0), 2, true},
        // The HID descriptor shares the type 0x21: inside a HID interface it is never taken for one.
        {"none, only a HID descriptor", dfuSetting(0) + hidInterface(), 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // bNumInterfaces stays 2 even for the body with a single interface, so the expected count
        // of 1 has to come from the interface descriptors.
        const Bytes configuration = SimDescriptors::configuration({.bNumInterfaces = 2}, c.body);
        const std::vector<UsbInterfaceSummary> interfaces = UsbDescriptors::parseConfiguration(configuration);
        ASSERT_EQ(interfaces.size(), c.interfaces) << "each interface once, whatever its settings";
        auto dfu = std::find_if(interfaces.begin(), interfaces.end(), [](const auto& i) { return i.isDfu(); });
        // Must hold before dfu is dereferenced below.
        ASSERT_NE(dfu, interfaces.end());
        ASSERT_EQ(dfu->dfu.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(dfu->dfu->wTransferSize, kTransferSize);
        }
        for (const UsbInterfaceSummary& interface : interfaces) {
            if (interface.isHid()) {
                EXPECT_FALSE(interface.dfu);
            }
        }
    }
}

}  // namespace
}  // namespace Orv::Keel2
