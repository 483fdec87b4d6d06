#pragma once

#include <cstddef>
#include <cstdint>

namespace Orv::Keel2 {

// The device I/O control codes of the vendor drivers (device type 0x8089 for the USB driver,
// 0x8086 for the DFU driver) and the HID class driver codes that the HID identity uses.
namespace ControlCode {
// The device type in the high 16 bits of every code of the DFU driver.
constexpr uint32_t kDfuDriverDeviceType = 0x8086;
constexpr uint32_t deviceTypeOf(uint32_t code) { return code >> 16; }

constexpr uint32_t GetDescriptor = 0x80892004;
constexpr uint32_t ControlTransfer = 0x80892014;
constexpr uint32_t GetDriverVersion = 0x80892804;
constexpr uint32_t DfuGetInfo = 0x80862400;
constexpr uint32_t DfuDetach = 0x80862404;
constexpr uint32_t DfuDownload = 0x80862408;
constexpr uint32_t DfuGetStatus = 0x80862410;
constexpr uint32_t DfuClearStatus = 0x80862414;
constexpr uint32_t DfuGetState = 0x80862418;
constexpr uint32_t DfuAbort = 0x8086241C;
constexpr uint32_t DfuReset = 0x80862420;

constexpr uint32_t HidGetAttributes = 0x000B01A8;
constexpr uint32_t HidGetManufacturerString = 0x000B01BA;
constexpr uint32_t HidGetProductString = 0x000B01BE;
constexpr uint32_t HidGetSerialNumberString = 0x000B01C2;

// The code's name as the request log and traces print it; "Unknown" for any other value.
const char* name(uint32_t code);
}  // namespace ControlCode

// The records that travel with the codes: their sizes and where their fields sit.

// GetDescriptor's input: 4 reserved bytes, the descriptor type and index, the language id.
namespace DescriptorRequest {
constexpr uint32_t kSize = 8;
constexpr size_t kType = 4;
constexpr size_t kIndex = 5;
constexpr size_t kLanguageId = 6;  // 16-bit little-endian
}  // namespace DescriptorRequest

// ControlTransfer's header, followed by the data of a host-to-device request.
namespace ControlTransferHeader {
constexpr uint32_t kSize = 16;
constexpr size_t kDirection = 0;  // 1 = device to host
constexpr size_t kType = 1;       // 32-bit little-endian: bmRequestType bits 5-6
constexpr size_t kRecipient = 5;  // 32-bit little-endian: bmRequestType bits 0-1
constexpr size_t kRequest = 9;
constexpr size_t kValue = 10;  // 16-bit little-endian, as the two after it
constexpr size_t kIndex = 12;
constexpr size_t kLength = 14;
constexpr uint8_t kDeviceToHost = 1;
constexpr uint8_t kRecipientBits = 0x03;
}  // namespace ControlTransferHeader

// GetDriverVersion's answer: a format word, the major and minor number, a 32-bit build number.
namespace DriverVersionReply {
constexpr uint32_t kSize = 12;
constexpr size_t kMajor = 2;
constexpr size_t kMinor = 3;
constexpr size_t kBuild = 4;  // 32-bit little-endian
}  // namespace DriverVersionReply

// HidGetAttributes' record: its own size, then vendor id, product id and version number.
namespace HidAttributes {
constexpr uint32_t kSize = 12;
constexpr size_t kSizeField = 0;
constexpr size_t kVendorId = 4;  // 16-bit little-endian, as the two after it
constexpr size_t kProductId = 6;
constexpr size_t kVersionNumber = 8;
}  // namespace HidAttributes

constexpr uint32_t kHidStringBufferSize = 1024;

}  // namespace Orv::Keel2
