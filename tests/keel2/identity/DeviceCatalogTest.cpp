/*
 * Pins the contents of the product catalog and the answers of its two filter lookups. The first
 * two tests read the rows themselves, the generic ones by position and the controller's by product
 * id. The last test calls the lookups and compares filter addresses, so a row has to point at the
 * shared filter constants and not at copies with equal values.
 */
#include "keel2/DeviceCatalog.h"

#include <gtest/gtest.h>

namespace Orv::Keel2 {
namespace {

TEST(DeviceCatalog, BeginsWithTheFourGenericRows) {
    const auto& rows = DeviceCatalog::products();
    // Four generic rows and at least one product row; stopping here keeps rows[i] below within
    // bounds.
    ASSERT_GE(rows.size(), 5u);
    const std::pair<const char*, const USBDeviceFilter*> generic[] = {
        {"USB Devices", &kGenericUsbFilter},
        {"HID Devices", &kGenericHidFilter},
        {"Orv USB Devices", &kOrvUsbFilter},
        {"Orv HID Devices", &kOrvHidFilter},
    };
    // Position counts: a row placed ahead of these four breaks the test. The size assertion comes
    // before filters[0], which a row without filters would not have.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].names.front(), generic[i].first);
        EXPECT_EQ(rows[i].productId, 0);
        ASSERT_EQ(rows[i].filters.size(), 1u);
        EXPECT_EQ(rows[i].filters[0], generic[i].second);
    }
    EXPECT_EQ(kOrvHidFilter.vendorId, kVendorId);
    EXPECT_EQ(kGenericUsbFilter.ioKitClass.view(), "IOUSBDevice");
}

TEST(DeviceCatalog, TargetRowIsAsTheMakerGivesIt) {
    auto target = std::find_if(DeviceCatalog::products().begin(), DeviceCatalog::products().end(),
                               [](const ProductRecord& row) { return row.productId == kRuntimeProductId; });
    ASSERT_NE(target, DeviceCatalog::products().end());
    EXPECT_EQ(target->names[0], "Arden Q");
    EXPECT_EQ(target->names[1], "lumo");
    // The order matters: a lookup with kind 0 returns the first filter, here the HID one.
    EXPECT_EQ(target->filters, (std::vector<const USBDeviceFilter*>{&kArdenQHidFilter, &kArdenQDfuFilter}));
    EXPECT_EQ(target->tag1, 0);
    EXPECT_EQ(target->tag2, 20);
    EXPECT_EQ(target->reportLayout,
              "I-1 b28 W9 n2 W6 B1 I-40 WF O-80 B15 O-A0 B2 O-E0 W4 B100 O-F4 B20 F-D0 D1 B1C F-D8 D2 W4 B10 F-D9 B20 "
              "F-F8 W2 B6 ");
    EXPECT_EQ(target->extra.value3, 258);
    EXPECT_EQ(target->extra.value5, 0x200080u);
    EXPECT_EQ(kArdenQDfuFilter.kind, USBDeviceFilter::Dfu);
    EXPECT_EQ(kArdenQDfuFilter.interfaceGuid.view(), "orvdfu-guid-magic");
    // The low four bits of the run-time id are clear: 0x0A30 & 0xF is 0.
    EXPECT_EQ(kRuntimeProductId & 0xF, 0);
}

TEST(DeviceCatalog, Lookups) {
    struct Case {
        const char* what;
        const USBDeviceFilter* found;
        const USBDeviceFilter* expected;
    };
    // The lookups run while this table is built; the loop merely compares their results. An id of
    // 0 finds nothing although the generic rows hold product id 0, so an unset id cannot lead a
    // caller to a generic row.
    const Case cases[] = {
        {"product id 0 finds nothing, not a generic row", DeviceCatalog::findFilter(kVendorId, 0, USBDeviceFilter::Usb),
         nullptr},
        {"vendor id 0 finds nothing", DeviceCatalog::findFilter(0, kRuntimeProductId, USBDeviceFilter::Dfu), nullptr},
        {"the target's Dfu filter", DeviceCatalog::findFilter(kVendorId, kRuntimeProductId, USBDeviceFilter::Dfu),
         &kArdenQDfuFilter},
        {"kind 0 is the row's first filter", DeviceCatalog::findFilter(kVendorId, kRuntimeProductId, 0),
         &kArdenQHidFilter},
        // Usb is kind 0, so it asks for the first filter as well.
        {"kind Usb", DeviceCatalog::findFilter(kVendorId, kRuntimeProductId, USBDeviceFilter::Usb), &kArdenQHidFilter},
        {"a kind the row lacks", DeviceCatalog::findFilter(kVendorId, kRuntimeProductId, USBDeviceFilter::Driver),
         nullptr},
        {"another vendor", DeviceCatalog::findFilter(0x1234, kRuntimeProductId, USBDeviceFilter::Dfu), nullptr},
        {"by product id alone", DeviceCatalog::findFilterByProductId(kRuntimeProductId, USBDeviceFilter::Dfu),
         &kArdenQDfuFilter},
        {"by product id 0", DeviceCatalog::findFilterByProductId(0, 0), nullptr},
        {"the DFU-mode id is not a row", DeviceCatalog::findFilterByProductId(dfuModeProductIdOf(kRuntimeProductId), 0),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.found, c.expected);
    }
}

}  // namespace
}  // namespace Orv::Keel2
