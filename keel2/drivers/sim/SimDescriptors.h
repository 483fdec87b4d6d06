#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Orv::Keel2 {

// The standard descriptors of a simulated USB device, byte for byte, each made from its fields
// by name (USB 2.0 chapter 9, HID 1.11 section 6.2.1, DFU 1.1 section 4.1.3).
class SimDescriptors {
public:
    struct tDevice {
        uint16_t bcdUSB = 0x0200;
        uint8_t bMaxPacketSize0 = 64;
        uint16_t idVendor = 0;
        uint16_t idProduct = 0;
        uint16_t bcdDevice = 0;
        uint8_t iManufacturer = 0;
        uint8_t iProduct = 0;
        uint8_t iSerialNumber = 0;
        uint8_t bNumConfigurations = 1;
    };
    struct tConfiguration {
        uint8_t bNumInterfaces = 0;
        uint8_t bConfigurationValue = 1;
        uint8_t bmAttributes = 0x80;  // bit 7 is always set; bus powered
        uint8_t bMaxPower = 50;       // in units of 2 mA
    };
    struct tInterface {
        uint8_t bInterfaceNumber = 0;
        uint8_t bAlternateSetting = 0;
        uint8_t bNumEndpoints = 0;
        uint8_t bInterfaceClass = 0;
        uint8_t bInterfaceSubClass = 0;
        uint8_t bInterfaceProtocol = 0;
        uint8_t iInterface = 0;
    };
    struct tHid {
        uint16_t bcdHID = 0x0111;
        uint8_t bCountryCode = 0;
        uint16_t wReportDescriptorLength = 0;  // of the one report descriptor
    };
    struct tEndpoint {
        uint8_t bEndpointAddress = 0;  // bit 7: IN
        uint8_t bmAttributes = 0;      // transfer type
        uint16_t wMaxPacketSize = 0;
        uint8_t bInterval = 0;
    };
    struct tDfuFunctional {
        uint8_t bmAttributes = 0;
        uint16_t wDetachTimeOut = 0;
        uint16_t wTransferSize = 0;
        uint16_t bcdDFUVersion = 0x0110;
    };

    static constexpr uint8_t kEndpointIn = 0x80;
    static constexpr uint8_t kInterruptTransfer = 3;

    static std::vector<uint8_t> device(const tDevice& fields);
    // The configuration descriptor with the interface descriptors that follow it.
    static std::vector<uint8_t> configuration(const tConfiguration& fields, const std::vector<uint8_t>& interfaces);
    static std::vector<uint8_t> interface(const tInterface& fields);
    static std::vector<uint8_t> hid(const tHid& fields);
    static std::vector<uint8_t> endpoint(const tEndpoint& fields);
    static std::vector<uint8_t> dfuFunctional(const tDfuFunctional& fields);
    // A string descriptor of UTF-16 code units, cut to the 126 that bLength can count.
    static std::vector<uint8_t> string(std::u16string_view units);
};

}  // namespace Orv::Keel2
