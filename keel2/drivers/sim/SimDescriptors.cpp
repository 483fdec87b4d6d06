/*
 * Turns the named fields of USB descriptors into the bytes a device returns for them. The
 * functions share no state: each builds a fresh vector that starts with the descriptor's length
 * and type, and 16-bit fields go through one little-endian helper. The configuration descriptor
 * wraps bytes that are already built, so its caller makes and joins the interface, HID, endpoint
 * and DFU descriptors first.
 */
#include "keel2/drivers/sim/SimDescriptors.h"

#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/UsbSetupPacket.h"
#include "keel2/drivers/UsbStringDescriptor.h"
#include "keel2/drivers/sim/UsbStandardRequests.h"

#include <algorithm>

namespace Orv::Keel2 {

namespace {

constexpr uint8_t kConfigurationSize = 9;
// Six bytes plus three for the single report descriptor entry; a second entry would need three
// more.
constexpr uint8_t kHidSize = 9;
constexpr uint8_t kEndpointSize = 7;
constexpr uint8_t kDfuFunctionalSize = 9;
constexpr uint8_t kEndpointDescriptorType = 5;
constexpr uint8_t kOneReportDescriptor = 1;

// USB sends the low byte first: 0x0110 is appended as 10 01.
void append16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

std::vector<uint8_t> SimDescriptors::device(const tDevice& f) {
    std::vector<uint8_t> d = {DeviceDescriptorField::kSize, UsbDescriptorType::Device};
    append16(d, f.bcdUSB);
    // Class, subclass and protocol are given per interface.
    d.insert(d.end(), {0, 0, 0, f.bMaxPacketSize0});
    append16(d, f.idVendor);
    append16(d, f.idProduct);
    append16(d, f.bcdDevice);
    d.insert(d.end(), {f.iManufacturer, f.iProduct, f.iSerialNumber, f.bNumConfigurations});
    return d;
}

std::vector<uint8_t> SimDescriptors::configuration(const tConfiguration& f, const std::vector<uint8_t>& interfaces) {
    std::vector<uint8_t> d = {kConfigurationSize, UsbDescriptorType::Configuration};
    // The host reads this to learn how much to fetch, so it counts the header too: 25 bytes of
    // interfaces give 34, sent as 22 00. The sum must fit 16 bits.
    append16(d, static_cast<uint16_t>(kConfigurationSize + interfaces.size()));  // wTotalLength
    // The literal 0 is the configuration's string index: it has no name.
    d.insert(d.end(), {f.bNumInterfaces, f.bConfigurationValue, 0, f.bmAttributes, f.bMaxPower});
    d.insert(d.end(), interfaces.begin(), interfaces.end());
    return d;
}

std::vector<uint8_t> SimDescriptors::interface(const tInterface& f) {
    return {InterfaceDescriptorField::kSize,
            UsbDescriptorType::Interface,
            f.bInterfaceNumber,
            f.bAlternateSetting,
            f.bNumEndpoints,
            f.bInterfaceClass,
            f.bInterfaceSubClass,
            f.bInterfaceProtocol,
            f.iInterface};
}

std::vector<uint8_t> SimDescriptors::hid(const tHid& f) {
    std::vector<uint8_t> d = {kHidSize, UsbHidDescriptorType::Hid};
    append16(d, f.bcdHID);
    d.insert(d.end(), {f.bCountryCode, kOneReportDescriptor, UsbHidDescriptorType::Report});
    append16(d, f.wReportDescriptorLength);
    return d;
}

std::vector<uint8_t> SimDescriptors::endpoint(const tEndpoint& f) {
    std::vector<uint8_t> d = {kEndpointSize, kEndpointDescriptorType, f.bEndpointAddress, f.bmAttributes};
    append16(d, f.wMaxPacketSize);
    d.push_back(f.bInterval);
    return d;
}

std::vector<uint8_t> SimDescriptors::dfuFunctional(const tDfuFunctional& f) {
    std::vector<uint8_t> d = {kDfuFunctionalSize, UsbDescriptorType::DfuFunctional, f.bmAttributes};
    append16(d, f.wDetachTimeOut);
    append16(d, f.wTransferSize);
    append16(d, f.bcdDFUVersion);
    return d;
}

std::vector<uint8_t> SimDescriptors::string(std::u16string_view units) {
    // Counts UTF-16 code units, not characters. At 126 units the length is 2 + 2 * 126 = 254; one
    // more would make 256, which wraps to 0 in the one-byte length below. Empty text leaves just
    // the two-byte header.
    constexpr size_t kLongestText =
        (UsbStringDescriptor::kLongestDescriptor - UsbStringDescriptor::kHeaderSize) / UsbStringDescriptor::kUnitSize;
    units = units.substr(0, std::min(units.size(), kLongestText));
    std::vector<uint8_t> d = {
        static_cast<uint8_t>(UsbStringDescriptor::kHeaderSize + UsbStringDescriptor::kUnitSize * units.size()),
        UsbDescriptorType::String};
    for (char16_t unit : units) append16(d, unit);
    return d;
}

}  // namespace Orv::Keel2
