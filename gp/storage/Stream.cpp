/*
 * Builds unsigned integers from stored bytes, taking the most significant byte first in either
 * byte order.
 */
#include "gp/storage/Stream.h"

namespace Orv::GP {

uint64_t Stream::readOrdered(size_t count) {
    uint8_t bytes[8] = {};
    m_storage->read(bytes, count);
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        // Little-endian bytes 34 12 are taken at index 1, then 0, giving 0x1234.
        size_t index = m_byteOrder == eLittleEndian ? count - 1 - i : i;
        value = (value << 8) | bytes[index];
    }
    return value;
}

uint16_t Stream::readU16() { return static_cast<uint16_t>(readOrdered(2)); }

uint32_t Stream::readU32() { return static_cast<uint32_t>(readOrdered(4)); }

}  // namespace Orv::GP
