#pragma once

#include <algorithm>
#include <cstdint>

// Integer arithmetic on 0xAARRGGBB straight-alpha pixels shared by the picture operations.
// The two-channel helpers work on red and blue at once (the 0x00FF00FF lanes of one word); every
// lane value they are given stays below 65536, so the lanes never spill into each other.
namespace Orv::UIA::PixelArithmetic {

constexpr uint32_t kRedBlueMask = 0x00FF00FFu;

constexpr uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

// d(x) = (x + (x >> 8) + 1) >> 8, which equals (257 x + 256) >> 16 for x up to 65025.
constexpr uint32_t divide255(uint32_t x) { return (x + (x >> 8) + 1) >> 8; }

// x / 255 rounded to nearest, exact for x up to 65535.
constexpr uint32_t divide255Rounded(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// divide255 on both lanes of a red-blue pair.
constexpr uint32_t divide255Lanes(uint32_t lanes) {
    return ((lanes + ((lanes >> 8) & kRedBlueMask) + 0x00010001u) >> 8) & kRedBlueMask;
}

// divide255Rounded on both lanes of a red-blue pair.
constexpr uint32_t divide255RoundedLanes(uint32_t lanes) {
    lanes += 0x00800080u;
    return ((lanes + ((lanes >> 8) & kRedBlueMask)) >> 8) & kRedBlueMask;
}

// Weighted mix of two pixels' colour channels: d(dst * (255 - w) + src * w) per channel; the alpha
// byte of the result is `alpha`.
constexpr uint32_t mixColour(uint32_t destination, uint32_t source, uint32_t weight, uint32_t alpha) {
    const uint32_t inverse = 255 - weight;
    const uint32_t redBlue = divide255Lanes((destination & kRedBlueMask) * inverse + (source & kRedBlueMask) * weight);
    const uint32_t green = divide255(((destination >> 8) & 0xFF) * inverse + ((source >> 8) & 0xFF) * weight);
    return (alpha << 24) | redBlue | (green << 8);
}

// Straight-alpha "over" as the imaging kit computes it: colour = round((Cs As + Cd (255 - As) Ad / 255)
// / 255), alpha = As + round((255 - As) Ad / 255). The colour is not divided by the new alpha. The
// destination's weight (255 - As) Ad / 255 is rounded once, which may move a channel by one.
constexpr uint32_t over(uint32_t source, uint32_t destination) {
    const uint32_t sourceAlpha = alphaOf(source);
    if (sourceAlpha == 255) return source;
    const uint32_t destinationWeight = divide255Rounded((255 - sourceAlpha) * alphaOf(destination));
    const uint32_t redBlue =
        divide255RoundedLanes((source & kRedBlueMask) * sourceAlpha + (destination & kRedBlueMask) * destinationWeight);
    const uint32_t green =
        divide255Rounded(((source >> 8) & 0xFF) * sourceAlpha + ((destination >> 8) & 0xFF) * destinationWeight);
    return ((sourceAlpha + destinationWeight) << 24) | redBlue | (green << 8);
}

// The cheap blend for targets whose alpha is not kept: (src a + dst (256 - a)) >> 8 per channel,
// alpha byte 0.
constexpr uint32_t blendIntoOpaqueTarget(uint32_t destination, uint32_t colour, uint32_t alpha) {
    const uint32_t inverse = 256 - alpha;
    const uint32_t redBlue =
        (((colour & kRedBlueMask) * alpha + (destination & kRedBlueMask) * inverse) >> 8) & kRedBlueMask;
    const uint32_t green = ((((colour >> 8) & 0xFF) * alpha + ((destination >> 8) & 0xFF) * inverse) >> 8) & 0xFF;
    return redBlue | (green << 8);
}

// The rule for single pixels (lines, anti-aliased lines, glyph-free plotting).
constexpr uint32_t plotPixel(uint32_t destination, uint32_t colour, bool opaqueTarget) {
    const uint32_t alpha = alphaOf(colour);
    if (alpha == 255) return colour;
    if (alpha == 0) return destination;
    if (opaqueTarget) return blendIntoOpaqueTarget(destination, colour, alpha);
    const uint32_t destinationAlpha = alphaOf(destination);
    const uint32_t outAlpha = alpha + ((255 - alpha) * destinationAlpha + 127) / 255;
    if (outAlpha == 0) return 0;
    uint32_t result = std::min<uint32_t>(outAlpha, 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t source = (colour >> shift) & 0xFF;
        const uint32_t target = (destination >> shift) & 0xFF;
        const uint32_t channel =
            (source * alpha + outAlpha / 2 + (target * (255 - alpha) * destinationAlpha + 127) / 255) / outAlpha;
        result |= std::min<uint32_t>(channel, 255) << shift;
    }
    return result;
}

}  // namespace Orv::UIA::PixelArithmetic
