#include "keel2/drivers/UsbDescriptors.h"

#include "keel2/LittleEndian.h"
#include "keel2/drivers/UsbSetupPacket.h"

namespace Orv::Keel2 {

namespace {

constexpr size_t kDescriptorType = 1;  // byte 0 of every descriptor is its length

std::optional<UsbDfuFunctional> dfuFunctionalAt(std::span<const uint8_t> descriptor) {
    // DFU 1.0 descriptors end after wTransferSize; 1.1 adds bcdDFUVersion.
    if (descriptor.size() < DfuFunctionalField::kSizeWithoutVersion ||
        descriptor[kDescriptorType] != UsbDescriptorType::DfuFunctional) {
        return std::nullopt;
    }
    return UsbDfuFunctional{descriptor[DfuFunctionalField::kAttributes],
                            LittleEndian::read16(&descriptor[DfuFunctionalField::kDetachTimeOut]),
                            LittleEndian::read16(&descriptor[DfuFunctionalField::kTransferSize])};
}

}  // namespace

std::optional<UsbDeviceDescriptor> UsbDescriptors::parseDevice(std::span<const uint8_t> bytes) {
    namespace Field = DeviceDescriptorField;
    if (bytes.size() < Field::kSize || bytes[kDescriptorType] != UsbDescriptorType::Device) return std::nullopt;
    return UsbDeviceDescriptor{LittleEndian::read16(&bytes[Field::kIdVendor]),
                               LittleEndian::read16(&bytes[Field::kIdProduct]),
                               LittleEndian::read16(&bytes[Field::kBcdDevice]),
                               bytes[Field::kIManufacturer],
                               bytes[Field::kIProduct],
                               bytes[Field::kISerialNumber]};
}

std::vector<UsbInterfaceSummary> UsbDescriptors::parseConfiguration(std::span<const uint8_t> bytes) {
    std::vector<UsbInterfaceSummary> interfaces;
    bool inAlternate = false;
    size_t offset = 0;
    while (offset + 2 <= bytes.size()) {
        uint8_t length = bytes[offset];
        if (length < 2 || offset + length > bytes.size()) break;
        auto descriptor = bytes.subspan(offset, length);
        namespace Field = InterfaceDescriptorField;
        if (descriptor[kDescriptorType] == UsbDescriptorType::Interface && length >= Field::kSize) {
            inAlternate = descriptor[Field::kAlternateSetting] != 0;
            if (!inAlternate) {
                interfaces.push_back({descriptor[Field::kNumber],
                                      descriptor[Field::kClass],
                                      descriptor[Field::kSubClass],
                                      descriptor[Field::kProtocol],
                                      {}});
            }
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
