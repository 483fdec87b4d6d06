/*
 * Checks how a device's identity is worked out and matched against a filter. The first tests feed
 * fixed input to the helpers: text comparison, interface names, numbers in a path, string
 * descriptors and the choice whether a check is needed. The tests on SimulatedBusFixture go the
 * whole way: plug in a controller, list its interface paths by class, then read the identity or
 * ask for acceptance with one of those paths. A path has to be listed after plugIn; the controller
 * behind it can then be silenced, given other descriptors or unplugged.
 */
#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/UsbStringDescriptor.h"
#include "keel2/drivers/sim/SimAnswerTiming.h"
#include "tests/keel2/SimulatedBusFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace Orv::Keel2 {
namespace {

// Ends a hand-written path the way listed DFU paths end: '#' and the class in lower case.
constexpr const wchar_t* kDfuClassSuffix = L"#{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}";

TEST(FixedString, ComparesBytesThenLength) {
    struct Case {
        FixedString<8> a;
        FixedString<8> b;
        std::strong_ordering expected;
    };
    const Case cases[] = {
        {"abc", "abc", std::strong_ordering::equal}, {"abc", "abd", std::strong_ordering::less},
        {"ab", "abc", std::strong_ordering::less},    // the shorter first on a tie
        {"b", "abc", std::strong_ordering::greater},  // bytes decide before length
        {"", "", std::strong_ordering::equal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a.view()) + " vs " + std::string(c.b.view()));
        // Equality is checked beside the ordering, so the two operators cannot drift apart: == has
        // to hold exactly where <=> gives equal.
        EXPECT_EQ(c.a <=> c.b, c.expected);
        EXPECT_EQ(c.a == c.b, c.expected == std::strong_ordering::equal);
    }
    // Text beyond the capacity is cut without an error: of seven characters four remain, and the
    // terminator sits at text[4], so the storage holds one character more than the capacity.
    FixedString<4> cut("abcdefg");
    EXPECT_EQ(cut.view(), "abcd");
    EXPECT_EQ(cut.text[4], '\0');
}

TEST(ResolveInterfaceGuid, MagicNamesAndRegistryText) {
    struct Case {
        const char* name;
        std::optional<GP::Guid> expected;
    };
    // A magic name has to match in full, so one extra character yields nothing. Other text must be
    // a GUID in braces, 38 characters in either letter case. The entry without braces is 38
    // characters long too, so a length check alone would let it through.
    const Case cases[] = {
        {"usb-guid-magic", GP::kUsbDeviceInterfaceClass},
        {"hid-guid-magic", GP::kHidInterfaceClass},
        {"orvdfu-guid-magic", GP::kVendorDfuInterfaceClass},
        {"orviap-guid-magic", GP::Guid::fromRegistryText("{9EB60CC9-94A9-4AE1-A494-77303704CC40}")},
        {"orvbd-guid-magic", GP::Guid::fromRegistryText("{41D35250-E733-4309-B0C1-F2F0A6E31A4A}")},
        {"{A5DCBF10-6530-11D2-901F-00C04FB951ED}", GP::kUsbDeviceInterfaceClass},
        {"{a5dcbf10-6530-11d2-901f-00c04fb951ed}", GP::kUsbDeviceInterfaceClass},
        {"{A5DCBF10-6530-11D2-901F-00C04FB951E}", std::nullopt},   // one digit short
        {"{A5DCBF10-6530-11D2-901F-00C04FB951EG}", std::nullopt},  // not a hexadecimal digit
        {"A5DCBF10-6530-11D2-901F-00C04FB951EDAB", std::nullopt},  // no braces
        {"{A5DCBF10+6530-11D2-901F-00C04FB951ED}", std::nullopt},  // wrong separator
        {"usb-guid-magic2", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        USBDeviceFilter filter{USBDeviceFilter::Usb, 0, 0, c.name, ""};
        EXPECT_EQ(DeviceIdentity::resolveInterfaceGuid(filter), c.expected);
    }
    // Upper case is read and lower case is written, which is the form that listed interface paths
    // carry.
    ASSERT_TRUE(GP::Guid::fromRegistryText("{8DAC2119-BA5A-46FD-9484-F4E0C1713F9F}"));
    EXPECT_EQ(GP::kVendorDfuInterfaceClass.toRegistryText(), "{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}");
}

TEST(ParsePathIdentity, ReadsFourDigitsAfterEachMarker) {
    struct Case {
        const wchar_t* path;
        uint16_t vendorId, productId, revision;
    };
    // Each number stands alone: a missing or cut one becomes 0 and the others keep their values.
    // In the fourth case rev_004 has three digits, so the revision is 0 while 0x3A71 and 0x0A30
    // are still read.
    const Case cases[] = {
        {L"usb#vid_3a71&pid_0a30&rev_0044#sim-port1-if1#{x}", 0x3A71, 0x0A30, 0x0044},
        {L"hid#vid_abcd&pid_ef01&rev_ffff#x", 0xABCD, 0xEF01, 0xFFFF},  // a to f count 10 to 15
        {L"usb#vid_3a71&pid_0a30#no-revision", 0x3A71, 0x0A30, 0},
        {L"usb#vid_3a71&pid_0a30&rev_004", 0x3A71, 0x0A30, 0},  // too short at the end
        {L"usb#vid_3a71", 0x3A71, 0, 0},                        // the last digit may end the path
        {L"usb#vid_3a7", 0, 0, 0},
        {L"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path, c.path + std::wcslen(c.path)));
        USBDeviceInfo info = DeviceIdentity::parsePathIdentity(c.path);
        EXPECT_EQ(info.vendorId, c.vendorId);
        EXPECT_EQ(info.productId, c.productId);
        EXPECT_EQ(info.revision, c.revision);
        // A path yields numbers only; the serial number stays empty even where more text follows
        // them.
        EXPECT_TRUE(info.serialNumber.empty());
    }
}

// Every string descriptor is read through one decoder that believes bLength only as far as
// bytes arrived.
TEST(StringDescriptor, LengthIsCheckedAgainstWhatArrived) {
    // "x" in UTF-16LE, `units` times.
    auto text = [](size_t units) {
        // Starts as zeros, so setting the low byte of each unit is enough; the high byte stays 0,
        // as UTF-16LE needs for 'x'.
        std::vector<uint8_t> bytes(units * 2, 0);
        for (size_t i = 0; i < units; ++i) bytes[2 * i] = 'x';
        return bytes;
    };
    // bLength is passed in and not computed from the body, so a case can claim more or less than
    // it delivers.
    auto descriptor = [](uint8_t bLength, std::vector<uint8_t> body) {
        body.insert(body.begin(), {bLength, UsbDescriptorType::String});
        return body;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> received;
        std::string expected;
    };
    // The text takes the smaller of bLength and the received count, less the two header bytes, in
    // whole units. bLength 7 leaves 5 bytes, so two units; 40 with 8 bytes received leaves 6, so
    // three; 255 with 258 received leaves 253, so 126 units with the odd byte dropped. A bLength
    // below 2 cannot cover the header and gives empty text. The pair 0xD83D 0xDE00 is one code
    // point, U+1F600, and takes four bytes in UTF-8.
    const Case cases[] = {
        {"nothing arrived", {}, ""},
        {"only bLength arrived", {8}, ""},
        {"bLength 0", descriptor(0, text(3)), ""},
        {"bLength 1", descriptor(1, text(3)), ""},
        {"bLength 2", descriptor(2, text(3)), ""},
        {"odd bLength", descriptor(7, text(3)), "xx"},
        {"odd count received", {8, UsbDescriptorType::String, 'a', 0, 'b', 0, 'c'}, "ab"},
        {"bLength larger than what arrived", descriptor(40, text(3)), "xxx"},
        {"bLength 254", descriptor(254, text(126)), std::string(126, 'x')},
        {"bLength 255", descriptor(255, text(126)), std::string(126, 'x')},
        {"bLength 255, more arrived", descriptor(255, text(128)), std::string(126, 'x')},
        {"cut at the first NUL", descriptor(8, {'a', 0, 0, 0, 'c', 0}), "a"},
        {"a lone surrogate is skipped", descriptor(8, {'a', 0, 0x00, 0xD8, 'c', 0}), "ac"},
        {"a surrogate pair", descriptor(6, {0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},
        {"Latin-1 text", descriptor(6, {0xE9, 0x00, 'x', 0}), "\xC3\xA9x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DeviceIdentity::decodeStringDescriptor(c.received), c.expected);
    }
}

TEST(NeedsIdentityCheck, ByInterfaceNameAndIds) {
    struct Case {
        USBDeviceFilter filter;
        bool expected;
    };
    // A magic name needs the check once either id is set: the Dfu entry has vendor id 0 and still
    // counts because of its product id. A GUID in plain text that is not designated goes unchecked
    // for kind Driver even with ids, but is checked for DriverWithPathFallback even without them.
    const Case cases[] = {
        {kGenericHidFilter, false},
        {kGenericUsbFilter, false},
        {kOrvHidFilter, true},  // a magic name with a vendor id
        {kArdenQDfuFilter, true},
        {{USBDeviceFilter::Dfu, 0, 0x0A30, kOrvDfuGuidMagic, ""}, true},
        {{USBDeviceFilter::Driver, kVendorId, 1, "{11111111-2222-3333-4444-555555555555}", ""}, false},
        {{USBDeviceFilter::DriverWithPathFallback, 0, 0, "{11111111-2222-3333-4444-555555555555}", ""}, true},
        // The designated classes of the catalog, whatever the kind and ids.
        {{USBDeviceFilter::Driver, 0, 0, "{5C2B7F3A-1D4E-4B8A-9E61-3F0A7C2D9B14}", ""}, true},
        {{USBDeviceFilter::Usb, 0, 0, "{0F6D2B81-C4A9-4E37-B2D5-6A8E1F3C7D90}", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter.interfaceGuid.view()));
        EXPECT_EQ(DeviceIdentity::needsIdentityCheck(c.filter), c.expected);
    }
}

TEST(AcceptDevice, PairedProductIdAcceptsItsNeighbourOnly) {
    // No device answers at these paths, so the identity comes from the path itself.
    struct Case {
        uint16_t filterProductId;
        const wchar_t* path;
        bool accepted;
    };
    // The pairing belongs to one product id: it takes 0x0B10 and 0x0B11 but refuses 0x0B12,
    // whereas 0x0A20 refuses 0x0A21. The vendor id must match too, so 0x3A72 fails although the
    // product id is equal. A filter product id of 0 leaves the product open and takes 0x1234.
    const Case cases[] = {
        {kPairedProductId, L"usb#vid_3a71&pid_0b10&rev_0100#nowhere#{5c2b7f3a-1d4e-4b8a-9e61-3f0a7c2d9b14}", true},
        {kPairedProductId, L"usb#vid_3a71&pid_0b11&rev_0100#nowhere#{5c2b7f3a-1d4e-4b8a-9e61-3f0a7c2d9b14}", true},
        {kPairedProductId, L"usb#vid_3a71&pid_0b12&rev_0100#nowhere#{5c2b7f3a-1d4e-4b8a-9e61-3f0a7c2d9b14}", false},
        {0x0A20, L"usb#vid_3a71&pid_0a21&rev_0100#nowhere#{5c2b7f3a-1d4e-4b8a-9e61-3f0a7c2d9b14}", false},
        {0x0A20, L"usb#vid_3a72&pid_0a20&rev_0100#nowhere#{5c2b7f3a-1d4e-4b8a-9e61-3f0a7c2d9b14}", false},
        {0, L"usb#vid_3a71&pid_1234&rev_0100#nowhere#{5c2b7f3a-1d4e-4b8a-9e61-3f0a7c2d9b14}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterProductId);
        // This kind is what lets the ids in the path stand in for a device that cannot be opened.
        USBDeviceFilter filter{USBDeviceFilter::DriverWithPathFallback, kVendorId, c.filterProductId,
                               "{5C2B7F3A-1D4E-4B8A-9E61-3F0A7C2D9B14}", ""};
        EXPECT_EQ(DeviceIdentity::acceptDevice(filter, true, c.path), c.accepted);
    }
    // A kind that reads the identity only from the device rejects what it cannot open.
    USBDeviceFilter dfu = kArdenQDfuFilter;
    // The path carries the run-time controller's ids, so the refusal comes from the missing device
    // and not from a mismatch.
    EXPECT_FALSE(DeviceIdentity::acceptDevice(
        dfu, true, std::wstring(L"usb#vid_3a71&pid_0a30&rev_0044#nowhere-if1") + kDfuClassSuffix));
}

using DeviceIdentityOnTheBus = SimulatedBusFixture;

TEST_F(DeviceIdentityOnTheBus, ListsOnePathPerDeviceHidInterfaceOrDfuInterface) {
    plugIn();
    // One controller in each mode: the first, at run time, shows HID as interface 0 and DFU as
    // interface 1; this one shows just DFU, as interface 0 and under product id 0x0A32.
    plugIn("serial=AQ32-0002,mode=dfu");
    auto usb = pathsOf(GP::kUsbDeviceInterfaceClass);
    auto hid = pathsOf(GP::kHidInterfaceClass);
    auto dfu = pathsOf(GP::kVendorDfuInterfaceClass);
    // Stops before the indexing below when the count is wrong. A device path ends its location at
    // the port, whereas an interface path adds -if0 or -if1.
    ASSERT_EQ(usb.size(), 2u);
    EXPECT_EQ(narrow(usb[0]), "usb#vid_3a71&pid_0a30&rev_0044#sim-port1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}");
    ASSERT_EQ(hid.size(), 1u) << "only the run-time controller has a HID interface";
    EXPECT_EQ(narrow(hid[0]), "usb#vid_3a71&pid_0a30&rev_0044#sim-port1-if0#{4d1e55b2-f16f-11cf-88cb-001111000030}");
    ASSERT_EQ(dfu.size(), 2u);
    EXPECT_EQ(narrow(dfu[0]), "usb#vid_3a71&pid_0a30&rev_0044#sim-port1-if1#{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}");
    EXPECT_EQ(narrow(dfu[1]), "usb#vid_3a71&pid_0a32&rev_0044#sim-port2-if0#{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}");
    // A class that neither controller offers gives an empty list.
    EXPECT_TRUE(pathsOf(*GP::Guid::fromRegistryText("{9EB60CC9-94A9-4AE1-A494-77303704CC40}")).empty());
}

TEST_F(DeviceIdentityOnTheBus, ContextsNameTheirBusAndAGuardRestoresTheProcesssBus) {
    plugIn("serial=AQ32-0001");
    // A second bus beside the fixture's. Until a guard puts it in place, reads reach it through a
    // context that names it.
    auto other = SimulatedBus::create();
    SimDeviceConfig second;
    second.serial = "AQ32-0002";
    other->plugIn(second);
    // Listing and reading take the same context, so the path is resolved on the bus it came from.
    // at(0) throws when nothing was listed, which fails the test instead of reading out of range.
    auto serialOn = [](const UsbContext& context) {
        std::vector<std::wstring> paths;
        DeviceIdentity::listInterfaces(
            GP::kVendorDfuInterfaceClass, [&](const std::wstring& path) { paths.push_back(path); }, context);
        return DeviceIdentity::readIdentity(paths.at(0), USBDeviceFilter::Dfu, true, context)->serialNumber;
    };
    EXPECT_EQ(serialOn({}), "AQ32-0001") << "the process's bus";
    EXPECT_EQ(serialOn({other}), "AQ32-0002") << "beside it, without switching it";
    {
        // The guard swaps the process's bus when built and puts the former one back when
        // destroyed, so the same empty context now reaches the other controller.
        UsbDfuDriver::TransportGuard inPlace(other);
        EXPECT_EQ(serialOn({}), "AQ32-0002");
        {
            // Guards nest: this one leaves the process without a bus, and the end of its block has
            // to bring back the outer guard's bus, not the fixture's.
            UsbDfuDriver::TransportGuard none(nullptr);
            EXPECT_EQ(UsbDfuDriver::transport(), nullptr);
        }
        EXPECT_EQ(UsbDfuDriver::transport(), other) << "the bus it replaced";
    }
    EXPECT_EQ(UsbDfuDriver::transport(), m_bus);
}

TEST_F(DeviceIdentityOnTheBus, ReadsIdentityByKind) {
    plugIn("serial=AQ32-0042,revision=0x0101");
    std::wstring usb = pathsOf(GP::kUsbDeviceInterfaceClass).at(0);
    std::wstring hid = pathsOf(GP::kHidInterfaceClass).at(0);
    std::wstring dfu = pathsOf(GP::kVendorDfuInterfaceClass).at(0);
    // Serial number and revision are the ones set in plugIn; the other two texts are the simulated
    // controller's own.
    const USBDeviceInfo expected{kVendorId, kRuntimeProductId, 0x0101, "Orv", "Arden Q32", "AQ32-0042"};
    // The DFU path is read both as Dfu and as Driver: the kind selects how the identity is read,
    // and the result has to be the same either way.
    for (auto [path, kind] : {std::pair{usb, USBDeviceFilter::Usb}, std::pair{hid, USBDeviceFilter::Hid},
                              std::pair{dfu, USBDeviceFilter::Dfu}, std::pair{dfu, USBDeviceFilter::Driver}}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(DeviceIdentity::readIdentity(path, kind, true), expected);
        // With the last argument false the serial number stays empty although the controller has
        // one.
        USBDeviceInfo numbers = *DeviceIdentity::readIdentity(path, kind, false);
        EXPECT_EQ(numbers.productId, kRuntimeProductId);
        EXPECT_TRUE(numbers.serialNumber.empty());
    }
    // Failure is an empty optional and not a zeroed identity, so a caller has to test the result
    // before using it.
    EXPECT_FALSE(DeviceIdentity::readIdentity(dfu, 9, false)) << "an unknown kind has no identity";
    EXPECT_FALSE(DeviceIdentity::readIdentity(hid, USBDeviceFilter::Dfu, false))
        << "a HID interface has no descriptor request";
}

TEST_F(DeviceIdentityOnTheBus, PathFallbackCountsOnlyWithoutStrings) {
    auto controller = plugIn("revision=0x0044");
    // Listed while the controller still answers; the path keeps rev_0044, from which the fallback
    // below takes the revision.
    std::wstring usb = pathsOf(GP::kUsbDeviceInterfaceClass).at(0);
    // The controller stops answering: the descriptor request runs out of time.
    controller->setAnswerTiming(SimAnswerTiming::never());
    // The path cannot supply the texts, so a read that wants them fails as a whole instead of
    // returning the numbers alone.
    EXPECT_FALSE(DeviceIdentity::readIdentity(usb, USBDeviceFilter::Usb, true));
    auto numbers = DeviceIdentity::readIdentity(usb, USBDeviceFilter::Usb, false);
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->revision, 0x0044);
    // The same path and the same silence, but kind Driver does not fall back to the path as Usb
    // does.
    EXPECT_FALSE(DeviceIdentity::readIdentity(usb, USBDeviceFilter::Driver, false));
    EXPECT_EQ(m_bus->pendingTransfers(), 0u) << "requests that ran out of time were cancelled";
}

TEST_F(DeviceIdentityOnTheBus, StringsComeFromTheDescriptorsAsTheDeviceSendsThem) {
    auto controller = plugIn();
    // bLength 10 covers the header and four units: A, Q, NUL and x. Decoding stops at the NUL, so
    // the x is lost and AQ remains.
    std::vector<uint8_t> serial = {10, 3, 'A', 0, 'Q', 0, 0, 0, 'x', 0};  // a NUL inside
    controller->setStringDescriptor(3, serial);
    // Index 1 is the manufacturer, 2 the product and 3 the serial number. Two bytes are just the
    // header, so the text is empty and the read still succeeds.
    controller->setStringDescriptor(1, {2, 3});  // an empty manufacturer
    std::wstring dfu = pathsOf(GP::kVendorDfuInterfaceClass).at(0);
    auto info = DeviceIdentity::readIdentity(dfu, USBDeviceFilter::Dfu, true);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->serialNumber, "AQ");
    EXPECT_EQ(info->manufacturer, "");
    EXPECT_EQ(info->product, "Arden Q32");
}

TEST_F(DeviceIdentityOnTheBus, StringsAreAskedForAsTheKernelAsksForThem) {
    // In the first language string descriptor 0 lists (US English when it lists none), for 255
    // bytes. The controller answers strings only in a language it lists.
    constexpr uint8_t kGermanLow = 0x07, kLanguageHigh = 0x04;
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> languages;  // nothing: the controller's own
    };
    // The German entry is 0x0407, low byte first. The last two cases list no language, one with no
    // bytes at all and one with just the header, and both have to end at US English.
    const Case cases[] = {
        {"US English", std::nullopt},
        {"German only", std::vector<uint8_t>{4, UsbDescriptorType::String, kGermanLow, kLanguageHigh}},
        {"no descriptor 0", std::vector<uint8_t>{}},
        {"an empty descriptor 0", std::vector<uint8_t>{2, UsbDescriptorType::String}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = plugIn("serial=AQ32-0077");
        if (c.languages) controller->setStringDescriptor(0, *c.languages);
        // Controllers from earlier rounds stay plugged in, so the newest is the last on the bus.
        // Its index also picks its paths, since each of these controllers adds one HID and one DFU
        // interface.
        const size_t port = m_bus->controllers().size() - 1;
        for (auto [path, kind] : {std::pair{pathsOf(GP::kHidInterfaceClass).at(port), USBDeviceFilter::Hid},
                                  std::pair{pathsOf(GP::kVendorDfuInterfaceClass).at(port), USBDeviceFilter::Dfu}}) {
            SCOPED_TRACE(kind);
            auto info = DeviceIdentity::readIdentity(path, kind, true);
            ASSERT_TRUE(info);
            EXPECT_EQ(info->serialNumber, "AQ32-0077");
            EXPECT_EQ(info->product, "Arden Q32");
        }
        // Requests of the device descriptor's size are set aside. The remaining GetDescriptor
        // requests are for strings and must ask for the longest length at once, not for a short
        // header first.
        for (const auto& entry : controller->requestLog().entries()) {
            if (std::string_view(entry.request) == "GetDescriptor" && entry.length != DeviceDescriptorField::kSize) {
                EXPECT_EQ(entry.length, UsbStringDescriptor::kLongestDescriptor);
            }
        }
    }
}

TEST_F(DeviceIdentityOnTheBus, MalformedStringLengthsGiveEmptyTextsOnEveryPath) {
    auto controller = plugIn("serial=AQ32-0009");
    // bLength 0 and 1 below what arrived: the HID string path once wrapped around on these.
    controller->setStringDescriptor(1, {0, UsbDescriptorType::String, 'O', 0, 'r', 0, 'v', 0});
    // Both lengths are smaller than the header although text bytes follow. Each text becomes empty
    // on its own, and the intact serial number shows that the remaining strings are still read.
    controller->setStringDescriptor(2, {1, UsbDescriptorType::String, 'A', 0, 'r', 0});
    for (auto [path, kind] : {std::pair{pathsOf(GP::kHidInterfaceClass).at(0), USBDeviceFilter::Hid},
                              std::pair{pathsOf(GP::kVendorDfuInterfaceClass).at(0), USBDeviceFilter::Dfu}}) {
        SCOPED_TRACE(kind);
        auto info = DeviceIdentity::readIdentity(path, kind, true);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->manufacturer, "");
        EXPECT_EQ(info->product, "");
        EXPECT_EQ(info->serialNumber, "AQ32-0009");
    }
}

TEST_F(DeviceIdentityOnTheBus, FilterAcceptance) {
    plugIn();
    std::wstring hid = pathsOf(GP::kHidInterfaceClass).at(0);
    std::wstring dfu = pathsOf(GP::kVendorDfuInterfaceClass).at(0);
    // Without ids a magic filter accepts what opens, without reading the attributes.
    EXPECT_TRUE(
        DeviceIdentity::acceptDevice(kGenericHidFilter, DeviceIdentity::needsIdentityCheck(kGenericHidFilter), hid));
    // Here the check is on, so the ids read from the controller have to match those of the filter.
    EXPECT_TRUE(DeviceIdentity::acceptDevice(kArdenQHidFilter, true, hid));
    EXPECT_TRUE(DeviceIdentity::acceptDevice(kArdenQDfuFilter, true, dfu));
    // A copy with one id changed: the controller opens and answers, but reports 0x0A30 and not
    // 0x0A20.
    USBDeviceFilter other = kArdenQDfuFilter;
    other.productId = 0x0A20;
    EXPECT_FALSE(DeviceIdentity::acceptDevice(other, true, dfu));
    // The path was listed earlier and now leads to no device. Even with the check off, acceptance
    // needs something that opens, so a stale path is refused.
    m_bus->controllers()[0]->unplug();
    EXPECT_FALSE(DeviceIdentity::acceptDevice(kGenericHidFilter, false, hid));
}

}  // namespace
}  // namespace Orv::Keel2
