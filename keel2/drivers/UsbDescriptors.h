#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Orv::Keel2 {

// Where the fields of the standard descriptors sit (USB 2.0 chapter 9, DFU 1.1 section 4.1.3).
namespace DeviceDescriptorField {
constexpr size_t kSize = 18;
constexpr size_t kBcdUsb = 2;
constexpr size_t kIdVendor = 8;  // 16-bit little-endian, as the two after it
constexpr size_t kIdProduct = 10;
constexpr size_t kBcdDevice = 12;
constexpr size_t kIManufacturer = 14;
constexpr size_t kIProduct = 15;
constexpr size_t kISerialNumber = 16;
}  // namespace DeviceDescriptorField

namespace InterfaceDescriptorField {
constexpr size_t kSize = 9;
constexpr size_t kNumber = 2;
constexpr size_t kAlternateSetting = 3;
constexpr size_t kClass = 5;
constexpr size_t kSubClass = 6;
constexpr size_t kProtocol = 7;
}  // namespace InterfaceDescriptorField

namespace DfuFunctionalField {
constexpr size_t kSizeWithoutVersion = 7;  // DFU 1.0 ends after wTransferSize
constexpr size_t kAttributes = 2;
constexpr size_t kDetachTimeOut = 3;  // 16-bit little-endian, as the one after it
constexpr size_t kTransferSize = 5;
}  // namespace DfuFunctionalField

// Interface classes the drivers serve, and the audio ones a MIDI controller also has.
namespace UsbInterfaceClass {
constexpr uint8_t kAudio = 0x01;
constexpr uint8_t kAudioControlSubClass = 0x01;
constexpr uint8_t kMidiStreamingSubClass = 0x03;
constexpr uint8_t kHid = 0x03;
constexpr uint8_t kApplicationSpecific = 0xFE;
constexpr uint8_t kDfuSubClass = 0x01;
// The protocol of a DFU interface tells the device's mode.
constexpr uint8_t kDfuRuntimeProtocol = 1;
constexpr uint8_t kDfuModeProtocol = 2;
}  // namespace UsbInterfaceClass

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

    bool isDfu() const {
        return interfaceClass == UsbInterfaceClass::kApplicationSpecific &&
               interfaceSubClass == UsbInterfaceClass::kDfuSubClass;
    }
    bool isHid() const { return interfaceClass == UsbInterfaceClass::kHid; }
};

// Parsers of the standard descriptor layouts; they ignore what they do not understand.
class UsbDescriptors {
public:
    static constexpr uint8_t kDfuWillDetach = 0x08;
    static constexpr uint8_t kDfuManifestationTolerant = 0x04;
    static constexpr uint8_t kDfuCanDownload = 0x01;

    static std::optional<UsbDeviceDescriptor> parseDevice(std::span<const uint8_t> bytes);

    // The interfaces of a whole configuration descriptor, each once, with the DFU functional
    // descriptor wherever it stands.
    static std::vector<UsbInterfaceSummary> parseConfiguration(std::span<const uint8_t> bytes);

    // The DFU functional descriptor among the class-specific descriptors of one interface.
    static std::optional<UsbDfuFunctional> findDfuFunctional(std::span<const uint8_t> extra);
};

}  // namespace Orv::Keel2
