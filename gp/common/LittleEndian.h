/*
 * Builds and splits integers byte by byte with shifts, so the pointer needs no alignment; the
 * 64-bit functions work through the 32-bit ones, low half first. No length is checked: the caller
 * must supply 2, 4 or 8 bytes.
 */
#pragma once

#include <cstdint>

namespace Orv::GP {

// Reads and writes multi-byte fields stored little-endian (USB records, clipboard blocks),
// whatever the host's byte order.
namespace LittleEndian {
constexpr uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
constexpr uint32_t read32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, since 0x80 shifted by 24 does not fit a
    // signed 32-bit int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
constexpr uint64_t read64(const uint8_t* p) {
    return static_cast<uint64_t>(read32(p)) | (static_cast<uint64_t>(read32(p + 4)) << 32);
}
constexpr void write16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
constexpr void write32(uint8_t* p, uint32_t value) {
    // The cast keeps the low half, so 0x11223344 is stored as 44 33 22 11.
    write16(p, static_cast<uint16_t>(value));
    write16(p + 2, static_cast<uint16_t>(value >> 16));
}
constexpr void write64(uint8_t* p, uint64_t value) {
    write32(p, static_cast<uint32_t>(value));
    write32(p + 4, static_cast<uint32_t>(value >> 32));
}
}  // namespace LittleEndian

}  // namespace Orv::GP
