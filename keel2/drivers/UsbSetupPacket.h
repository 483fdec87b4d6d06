#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// The eight bytes that start every USB control transfer.
struct UsbSetupPacket {
    uint8_t bmRequestType = 0;  // bit 7 direction (1 = device to host), bits 5-6 type, bits 0-1 recipient
    uint8_t bRequest = 0;
    uint16_t wValue = 0;
    uint16_t wIndex = 0;
    uint16_t wLength = 0;

    bool isDeviceToHost() const;
};

// Standard and DFU 1.1 request numbers.
namespace UsbRequest {
constexpr uint8_t GetDescriptor = 0x06;
constexpr uint8_t DfuDetach = 0;
constexpr uint8_t DfuDnload = 1;
constexpr uint8_t DfuUpload = 2;
constexpr uint8_t DfuGetStatus = 3;
constexpr uint8_t DfuClrStatus = 4;
constexpr uint8_t DfuGetState = 5;
constexpr uint8_t DfuAbort = 6;
// The controller's vendor request that answers its four-character hardware variant code.
constexpr uint8_t VendorVariantCode = 0xB3;
}  // namespace UsbRequest

namespace UsbRequestType {
constexpr uint8_t kDeviceToHost = 0x80;  // bit 7
constexpr unsigned kTypeShift = 5;       // bits 5-6: 0 standard, 1 class, 2 vendor
constexpr uint8_t kTypeMask = 0x03;
constexpr uint8_t kRecipientMask = 0x1F;  // bits 0-4: device, interface, endpoint, other
constexpr uint8_t kRecipientInterface = 1;

constexpr uint8_t StandardDeviceIn = 0x80;
constexpr uint8_t ClassInterfaceOut = 0x21;
constexpr uint8_t ClassInterfaceIn = 0xA1;
constexpr uint8_t VendorDeviceIn = 0xC0;
}  // namespace UsbRequestType

namespace UsbDescriptorType {
constexpr uint8_t Device = 1;
constexpr uint8_t Configuration = 2;
constexpr uint8_t String = 3;
constexpr uint8_t Interface = 4;
constexpr uint8_t DfuFunctional = 0x21;
}  // namespace UsbDescriptorType

constexpr uint16_t kUsEnglishLanguageId = 0x0409;

inline bool UsbSetupPacket::isDeviceToHost() const { return (bmRequestType & UsbRequestType::kDeviceToHost) != 0; }

}  // namespace Orv::Keel2
