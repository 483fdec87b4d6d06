#pragma once

#include <cstdint>

namespace Orv::UIA {

class Picture;

// Layered windows take premultiplied pixels: each colour channel times alpha / 255, with integer
// division, alpha kept. (B, G, R, A) = (200, 100, 50, 128) becomes (100, 50, 25, 128).
class LayeredPixels {
public:
    static constexpr uint32_t premultiplied(uint32_t pixel) {
        uint32_t alpha = pixel >> 24;
        auto channel = [&](int shift) { return (((pixel >> shift) & 0xFFu) * alpha / 255u) << shift; };
        return (alpha << 24) | channel(16) | channel(8) | channel(0);
    }

    // `target` is allocated to the source's size and filled with its premultiplied pixels.
    static bool premultiply(const Picture& source, Picture& target);
};

}  // namespace Orv::UIA
