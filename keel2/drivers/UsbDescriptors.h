#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Orv::Keel2 {

// What the drivers need to know of a device's descriptors, read once when it is enumerated.
struct UsbDeviceDescriptor {
    uint16_t idVendor = 0;
    uint16_t idProduct = 0;
    uint16_t bcdDevice = 0;
    uint8_t iManufacturer = 0;
    uint8_t iProduct = 0;
    uint8_t iSerialNumber = 0;
};

// The DFU functional descriptor (type 0x21) of a DFU interface.
struct UsbDfuFunctional {
    uint8_t bmAttributes = 0;  // bit 0 can download, bit 2 manifestation tolerant, bit 3 will detach
    uint16_t wDetachTimeOut = 0;
    uint16_t wTransferSize = 0;
};

struct UsbInterfaceSummary {
    uint8_t number = 0;
    uint8_t interfaceClass = 0;
    uint8_t interfaceSubClass = 0;
    uint8_t interfaceProtocol = 0;
    std::optional<UsbDfuFunctional> dfu;  // present on DFU interfaces that carry the descriptor

    bool isDfu() const { return interfaceClass == 0xFE && interfaceSubClass == 1; }
    bool isHid() const { return interfaceClass == 3; }
};

// Parsers of the standard descriptor layouts; they ignore what they do not understand.
class UsbDescriptors {
public:
    static constexpr uint8_t kDfuWillDetach = 0x08;
    static constexpr uint8_t kDfuManifestationTolerant = 0x04;
    static constexpr uint8_t kDfuCanDownload = 0x01;

    static std::optional<UsbDeviceDescriptor> parseDevice(std::span<const uint8_t> bytes);

    // The interfaces of a whole configuration descriptor (alternate setting 0 only).
    static std::vector<UsbInterfaceSummary> parseConfiguration(std::span<const uint8_t> bytes);

    // The DFU functional descriptor among the class-specific descriptors of one interface.
    static std::optional<UsbDfuFunctional> findDfuFunctional(std::span<const uint8_t> extra);
};

}  // namespace Orv::Keel2
