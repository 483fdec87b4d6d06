#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// The standard requests of USB 2.0 section 9.4 that a device answers beyond GET_DESCRIPTOR, with
// their request types and feature selectors, for the device model and the emulated kernel that
// sends them on a host's behalf.
namespace UsbStandardRequest {
constexpr uint8_t GetStatus = 0x00;
constexpr uint8_t ClearFeature = 0x01;
constexpr uint8_t SetFeature = 0x03;
constexpr uint8_t GetConfiguration = 0x08;
constexpr uint8_t SetConfiguration = 0x09;
constexpr uint8_t GetInterface = 0x0A;
constexpr uint8_t SetInterface = 0x0B;

constexpr uint8_t DeviceOut = 0x00;
constexpr uint8_t InterfaceOut = 0x01;
constexpr uint8_t EndpointOut = 0x02;
constexpr uint8_t DeviceIn = 0x80;
constexpr uint8_t InterfaceIn = 0x81;
constexpr uint8_t EndpointIn = 0x82;

constexpr uint16_t kEndpointHalt = 0;  // the feature selector of an endpoint
constexpr uint32_t kStatusLength = 2;  // GET_STATUS answers two bytes
}  // namespace UsbStandardRequest

// Class descriptors a host asks the HID interface for with GET_DESCRIPTOR (HID 1.11 section 7.1).
namespace UsbHidDescriptorType {
constexpr uint8_t Hid = 0x21;
constexpr uint8_t Report = 0x22;
}  // namespace UsbHidDescriptorType

}  // namespace Orv::Keel2
