#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Orv::Keel2 {

// The text of a USB string descriptor as it arrived from a device. Byte 0 (bLength) is only the
// device's word: it is checked against the bytes that really arrived, so a malformed descriptor
// can never make a reader run past them.
class UsbStringDescriptor {
public:
    static constexpr size_t kHeaderSize = 2;  // bLength, bDescriptorType
    static constexpr size_t kUnitSize = 2;    // one UTF-16 code unit
    static constexpr size_t kLongestDescriptor = 255;

    // The little-endian UTF-16 code units of the text: from byte 2 up to bLength, but never past
    // what arrived, cut at the first NUL unit. A bLength below 2 gives no text; an odd one (or an
    // odd number of bytes received) drops the last byte, which is half a code unit.
    static std::span<const uint8_t> textUnits(std::span<const uint8_t> received);

    // The first language that string descriptor 0 lists, as it arrived; US English when the
    // device lists none (no descriptor 0, or an empty one), as the kernel takes it.
    static uint16_t firstLanguage(std::span<const uint8_t> received);
};

}  // namespace Orv::Keel2
