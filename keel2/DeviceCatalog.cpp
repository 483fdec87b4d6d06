/*
 * Holds the table of products and finds the filter that belongs to a product id. The rows keep
 * plain pointers to constant filters, and the order of rows and of filters within a row decides
 * what a lookup returns. Both lookups share one search over products(), which builds the table on
 * its first call and returns the same one afterwards.
 */
#include "keel2/DeviceCatalog.h"

namespace Orv::Keel2 {

namespace {

// Products of the maker that this program does not update. Their interfaces of the vendor USB
// driver are named by GUID text. The classes of the controller and pad drivers are designated:
// they list devices of other makers too, so their devices always have their identity read.
constexpr FixedString<38> kOrvControllerDriverClass = "{5C2B7F3A-1D4E-4B8A-9E61-3F0A7C2D9B14}";
// isIdentityCheckedClass does not name this class, so needsIdentityCheck asks for no identity read
// for its Driver filter.
constexpr FixedString<38> kOrvAudioDriverClass = "{E3A94C10-72B5-4F0D-8C3E-91D6A2F40B57}";
constexpr FixedString<38> kOrvPadDriverClass = "{0F6D2B81-C4A9-4E37-B2D5-6A8E1F3C7D90}";

constexpr uint16_t kArdenQ16ProductId = 0x0A20;
// DeviceIdentity also accepts the next higher id for a filter with this one, while findIn compares
// ids exactly and knows the product by this id alone.
constexpr uint16_t kLumoPadProductId = kPairedProductId;
constexpr uint16_t kTesselAudioProductId = 0x0C40;

constexpr USBDeviceFilter kArdenQ16HidFilter{USBDeviceFilter::Hid, kVendorId, kArdenQ16ProductId, kHidGuidMagic,
                                             "IOHIDDevice"};
constexpr USBDeviceFilter kArdenQ16DfuFilter{USBDeviceFilter::Dfu, kVendorId, kArdenQ16ProductId, kOrvDfuGuidMagic,
                                             "IOUSBDevice"};
constexpr USBDeviceFilter kLumoPadDriverFilter{USBDeviceFilter::DriverWithPathFallback, kVendorId, kLumoPadProductId,
                                               kOrvPadDriverClass, "IOUSBDevice"};
constexpr USBDeviceFilter kTesselAudioDriverFilter{USBDeviceFilter::Driver, kVendorId, kTesselAudioProductId,
                                                   kOrvAudioDriverClass, "IOUSBDevice"};
// Shares ids and kind with the filter above and differs in its class. findIn stops at the first
// filter of a kind, so it returns the one listed first; this one is reached through the row's
// filters.
constexpr USBDeviceFilter kTesselAudioBootFilter{USBDeviceFilter::Driver, kVendorId, kTesselAudioProductId,
                                                 kOrvBdGuidMagic, "IOUSBDevice"};
constexpr USBDeviceFilter kOrvControllerFilter{USBDeviceFilter::Driver, kVendorId, 0x0D10, kOrvControllerDriverClass,
                                               "IOUSBDevice"};
constexpr USBDeviceFilter kOrvControllerIapFilter{USBDeviceFilter::Driver, kVendorId, 0x0D10, kOrvIapGuidMagic,
                                                  "IOUSBDevice"};

// The generic rows carry product id 0, which findIn refuses, so they are reached only by walking
// products(). The first filter of a row answers a lookup of kind 0, and its vendor id stands for
// the whole row.
std::vector<ProductRecord> buildCatalog() {
    return {
        {{"USB Devices", "USB"}, {&kGenericUsbFilter}, 0, 0, 0, std::nullopt, {}},
        {{"HID Devices", "HID"}, {&kGenericHidFilter}, 0, 0, 0, std::nullopt, {}},
        {{"Orv USB Devices", "ORVUSB"}, {&kOrvUsbFilter}, 0, 0, 0, std::nullopt, {}},
        {{"Orv HID Devices", "ORVHID"}, {&kOrvHidFilter}, 0, 0, 0, std::nullopt, {}},
        {{"Arden Q", "lumo", "ORV-AQ32"},
         {&kArdenQHidFilter, &kArdenQDfuFilter},
         kRuntimeProductId,
         0,
         20,
         "I-1 b28 W9 n2 W6 B1 I-40 WF O-80 B15 O-A0 B2 O-E0 W4 B100 O-F4 B20 F-D0 D1 B1C F-D8 D2 W4 B10 F-D9 B20 "
         "F-F8 W2 B6 ",
         {255, 0, 258, 0, 0x200080, 0}},
        {{"Arden Q16", "aq16", "ORV-AQ16"},
         {&kArdenQ16HidFilter, &kArdenQ16DfuFilter},
         kArdenQ16ProductId,
         0,
         16,
         "I-1 b16 W9 n2 W6 B1 O-80 B15 F-D0 D1 B1C ",
         {255, 0, 258, 0, 0x100080, 0}},
        {{"Lumo Pad", "pad", "ORV-LP8"},
         {&kLumoPadDriverFilter},
         kLumoPadProductId,
         1,
         8,
         std::nullopt,
         {0, 0, 0, 0, 0, 0}},
        {{"Tessel Audio", "tessel", "ORV-TA2"},
         {&kTesselAudioDriverFilter, &kTesselAudioBootFilter},
         kTesselAudioProductId,
         2,
         2,
         std::nullopt,
         {0, 48000, 24, 2, 0, 0}},
        {{"Orv Controller", "orvc", "ORV-C1"},
         {&kOrvControllerFilter, &kOrvControllerIapFilter},
         0x0D10,
         3,
         1,
         std::nullopt,
         {0, 0, 0, 0, 0, 0}},
    };
}

// A null vendorId skips the vendor test, while a vendor id of 0 finds nothing. For product 0x0A20
// and kind Dfu the row's Hid filter is passed over and kArdenQ16DfuFilter returned.
const USBDeviceFilter* findIn(uint16_t productId, uint32_t kind, const uint16_t* vendorId) {
    if (productId == 0 || (vendorId != nullptr && *vendorId == 0)) return nullptr;
    for (const ProductRecord& row : DeviceCatalog::products()) {
        if (row.productId != productId || row.filters.empty()) continue;
        if (vendorId != nullptr && row.filters.front()->vendorId != *vendorId) continue;
        if (kind == 0) return row.filters.front();
        for (const USBDeviceFilter* filter : row.filters) {
            if (filter->kind == kind) return filter;
        }
    }
    return nullptr;
}

}  // namespace

const std::vector<ProductRecord>& DeviceCatalog::products() {
    // A function-local static is initialised once even when threads race for the first call.
    static const std::vector<ProductRecord> catalog = buildCatalog();
    return catalog;
}

const USBDeviceFilter* DeviceCatalog::findFilter(uint16_t vendorId, uint16_t productId, uint32_t kind) {
    return findIn(productId, kind, &vendorId);
}

const USBDeviceFilter* DeviceCatalog::findFilterByProductId(uint16_t productId, uint32_t kind) {
    // Null rather than a pointer to 0, which would end the search at once.
    return findIn(productId, kind, nullptr);
}

bool DeviceCatalog::isIdentityCheckedClass(const FixedString<38>& interfaceGuid) {
    return interfaceGuid == kOrvControllerFilter.interfaceGuid || interfaceGuid == kLumoPadDriverFilter.interfaceGuid;
}

}  // namespace Orv::Keel2
