#include "keel2/drivers/UsbStringDescriptor.h"

#include "keel2/LittleEndian.h"
#include "keel2/drivers/UsbSetupPacket.h"

#include <algorithm>

namespace Orv::Keel2 {

std::span<const uint8_t> UsbStringDescriptor::textUnits(std::span<const uint8_t> received) {
    if (received.empty()) return {};
    const size_t declared = received[0];
    const size_t usable = std::min(declared, received.size());
    if (usable <= kHeaderSize) return {};
    const size_t units = (usable - kHeaderSize) / kUnitSize;
    std::span<const uint8_t> text = received.subspan(kHeaderSize, units * kUnitSize);
    for (size_t unit = 0; unit < units; ++unit) {
        if (text[unit * kUnitSize] == 0 && text[unit * kUnitSize + 1] == 0) return text.first(unit * kUnitSize);
    }
    return text;
}

uint16_t UsbStringDescriptor::firstLanguage(std::span<const uint8_t> received) {
    std::span<const uint8_t> languages = textUnits(received);
    if (languages.size() < kUnitSize) return kUsEnglishLanguageId;
    return LittleEndian::read16(languages.data());
}

}  // namespace Orv::Keel2
