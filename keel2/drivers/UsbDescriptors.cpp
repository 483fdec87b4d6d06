#include "keel2/drivers/UsbDescriptors.h"

#include "keel2/drivers/UsbSetupPacket.h"

namespace Orv::Keel2 {

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::optional<UsbDfuFunctional> dfuFunctionalAt(std::span<const uint8_t> descriptor) {
    // DFU 1.0 descriptors end after wTransferSize (7 bytes); 1.1 adds bcdDFUVersion.
    if (descriptor.size() < 7 || descriptor[1] != UsbDescriptorType::DfuFunctional) return std::nullopt;
    return UsbDfuFunctional{descriptor[2], le16(&descriptor[3]), le16(&descriptor[5])};
}

}  // namespace

std::optional<UsbDeviceDescriptor> UsbDescriptors::parseDevice(std::span<const uint8_t> bytes) {
    if (bytes.size() < 18 || bytes[1] != UsbDescriptorType::Device) return std::nullopt;
    return UsbDeviceDescriptor{le16(&bytes[8]), le16(&bytes[10]), le16(&bytes[12]), bytes[14], bytes[15], bytes[16]};
}

std::vector<UsbInterfaceSummary> UsbDescriptors::parseConfiguration(std::span<const uint8_t> bytes) {
    std::vector<UsbInterfaceSummary> interfaces;
    bool inAlternate = false;
    size_t offset = 0;
    while (offset + 2 <= bytes.size()) {
        uint8_t length = bytes[offset];
        if (length < 2 || offset + length > bytes.size()) break;
        auto descriptor = bytes.subspan(offset, length);
        if (descriptor[1] == UsbDescriptorType::Interface && length >= 9) {
            inAlternate = descriptor[3] != 0;
            if (!inAlternate) interfaces.push_back({descriptor[2], descriptor[5], descriptor[6], descriptor[7], {}});
        } else if (!inAlternate && !interfaces.empty() && interfaces.back().isDfu() && !interfaces.back().dfu) {
            // HID descriptors share the type 0x21, so it counts only inside a DFU interface.
            interfaces.back().dfu = dfuFunctionalAt(descriptor);
        }
        offset += length;
    }
    return interfaces;
}

std::optional<UsbDfuFunctional> UsbDescriptors::findDfuFunctional(std::span<const uint8_t> extra) {
    size_t offset = 0;
    while (offset + 2 <= extra.size()) {
        uint8_t length = extra[offset];
        if (length < 2 || offset + length > extra.size()) break;
        if (auto found = dfuFunctionalAt(extra.subspan(offset, length))) return found;
        offset += length;
    }
    return std::nullopt;
}

}  // namespace Orv::Keel2
