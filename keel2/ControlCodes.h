#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// The device I/O control codes of the vendor drivers (device type 0x8089 for the USB driver,
// 0x8086 for the DFU driver) and the HID class driver codes that the HID identity uses.
namespace ControlCode {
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

// Sizes of the records that travel with the codes.
constexpr uint32_t kDescriptorRequestSize = 8;
constexpr uint32_t kControlTransferHeaderSize = 16;
constexpr uint32_t kDriverVersionSize = 12;
constexpr uint32_t kHidAttributesSize = 12;
constexpr uint32_t kHidStringBufferSize = 1024;

}  // namespace Orv::Keel2
