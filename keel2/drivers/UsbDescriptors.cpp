#include "keel2/drivers/UsbDescriptors.h"

#include "keel2/LittleEndian.h"
#include "keel2/drivers/UsbSetupPacket.h"

#include <algorithm>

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
    // A DFU functional descriptor stands in its interface's default setting, or after the last
    // alternate setting (bootloaders with one setting per memory), or among the configuration's
    // own descriptors before the first interface. HID descriptors share the type 0x21, so inside
    // a HID interface it is never one. One that stands outside every DFU interface serves those
    // DFU interfaces that have none of their own.
    std::vector<UsbInterfaceSummary> interfaces;
    std::optional<size_t> within;  // the interface the descriptors at hand belong to
    bool withinHid = false;
    std::optional<UsbDfuFunctional> outside;
    size_t offset = 0;
    while (offset + 2 <= bytes.size()) {
        uint8_t length = bytes[offset];
        if (length < 2 || offset + length > bytes.size()) break;
        auto descriptor = bytes.subspan(offset, length);
        namespace Field = InterfaceDescriptorField;
        if (descriptor[kDescriptorType] == UsbDescriptorType::Interface && length >= Field::kSize) {
            const uint8_t number = descriptor[Field::kNumber];
            auto known = std::find_if(interfaces.begin(), interfaces.end(),
                                      [&](const UsbInterfaceSummary& i) { return i.number == number; });
            if (known == interfaces.end()) {
                // The first setting listed describes the interface (alternate settings follow it).
                interfaces.push_back({number,
                                      descriptor[Field::kClass],
                                      descriptor[Field::kSubClass],
                                      descriptor[Field::kProtocol],
                                      {}});
                known = interfaces.end() - 1;
            }
            within = static_cast<size_t>(known - interfaces.begin());
            withinHid = descriptor[Field::kClass] == UsbInterfaceClass::kHid;
        } else if (!withinHid) {
            if (auto functional = dfuFunctionalAt(descriptor)) {
                if (within && interfaces[*within].isDfu()) {
                    if (!interfaces[*within].dfu) interfaces[*within].dfu = functional;
                } else if (!outside) {
                    outside = functional;
                }
            }
        }
        offset += length;
    }
    for (UsbInterfaceSummary& interface : interfaces) {
        if (interface.isDfu() && !interface.dfu) interface.dfu = outside;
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
