#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// USB records carry their multi-byte fields little-endian, whatever the host's byte order.
namespace LittleEndian {
constexpr uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
constexpr uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
constexpr void write16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
constexpr void write32(uint8_t* p, uint32_t value) {
    write16(p, static_cast<uint16_t>(value));
    write16(p + 2, static_cast<uint16_t>(value >> 16));
}
}  // namespace LittleEndian

}  // namespace Orv::Keel2
