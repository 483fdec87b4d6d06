#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Orv::Fuzz {

// Hands out a fuzzer's input piece by piece; once it runs dry every piece is empty or zero.
class FuzzInput {
public:
    explicit FuzzInput(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint8_t byte() {
        if (m_bytes.empty()) return 0;
        const uint8_t value = m_bytes.front();
        m_bytes = m_bytes.subspan(1);
        return value;
    }
    // Up to `count` bytes: fewer when the input ends first.
    std::span<const uint8_t> take(size_t count) {
        const auto piece = m_bytes.first(std::min(count, m_bytes.size()));
        m_bytes = m_bytes.subspan(piece.size());
        return piece;
    }
    // A piece whose length is the next byte.
    std::span<const uint8_t> piece() { return take(byte()); }
    bool empty() const { return m_bytes.empty(); }

private:
    std::span<const uint8_t> m_bytes;
};

}  // namespace Orv::Fuzz
