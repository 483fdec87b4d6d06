#pragma once

#include "uia/picture/OverComposition.h"
#include "uia/picture/PixelArithmetic.h"

#include <cstdint>
#include <cstring>

// The three ways a source row is combined into a target row. Each functor works on whole rows of
// 32-bit words with integer arithmetic; the rows are already clipped and never overlap.
namespace Orv::UIA::PictureCombinerFunctors {

// Puts the source on the target. An opaque source (has-alpha false) is copied as it is, alpha bytes
// included. A translucent source is blended by the cheap rule when either picture does not keep its
// alpha, else composited "over" the target.
struct CopySource {
    bool sourceHasAlpha = false;
    bool cheapBlend = false;

    void operator()(uint32_t* target, const uint32_t* source, int32_t count) const {
        if (!sourceHasAlpha) {
            std::memcpy(target, source, static_cast<size_t>(count) * sizeof(uint32_t));
        } else if (cheapBlend) {
            for (int32_t i = 0; i < count; ++i) {
                const uint32_t pixel = source[i];
                const uint32_t alpha = PixelArithmetic::alphaOf(pixel);
                if (alpha == 255) {
                    target[i] = pixel;
                } else if (alpha != 0) {
                    target[i] = blendWithSourceAlpha(target[i], pixel, alpha);
                }
            }
        } else {
            OverComposition::row(target, source, count);
        }
    }

private:
    // (src a + dst (255 - a)) >> 8 per channel; the alpha becomes the source's.
    static uint32_t blendWithSourceAlpha(uint32_t destination, uint32_t source, uint32_t alpha) {
        using PixelArithmetic::kRedBlueMask;
        const uint32_t inverse = 255 - alpha;
        const uint32_t redBlue =
            (((source & kRedBlueMask) * alpha + (destination & kRedBlueMask) * inverse) >> 8) & kRedBlueMask;
        const uint32_t green = ((((source >> 8) & 0xFF) * alpha + ((destination >> 8) & 0xFF) * inverse) >> 8) & 0xFF;
        return (alpha << 24) | redBlue | (green << 8);
    }
};

// Blends the source colour in by the product of both alphas; the target keeps its alpha, so fully
// transparent target pixels stay as they are.
struct BlendUsingAlpha {
    void operator()(uint32_t* target, const uint32_t* source, int32_t count) const {
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t weight =
                PixelArithmetic::divide255(PixelArithmetic::alphaOf(source[i]) * PixelArithmetic::alphaOf(target[i]));
            if (weight != 0) {
                target[i] =
                    PixelArithmetic::mixColour(target[i], source[i], weight, PixelArithmetic::alphaOf(target[i]));
            }
        }
    }
};

// Uses the source's alpha as a mask and paints the dye colour through it; the source's own colour
// is ignored and the target keeps its alpha.
struct DyeUsingAlphaMask {
    uint32_t dyeColour = 0;

    void operator()(uint32_t* target, const uint32_t* mask, int32_t count) const {
        const uint32_t dyeAlpha = PixelArithmetic::alphaOf(dyeColour);
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t weight = PixelArithmetic::divide255(PixelArithmetic::alphaOf(mask[i]) * dyeAlpha);
            if (weight != 0) {
                target[i] =
                    PixelArithmetic::mixColour(target[i], dyeColour, weight, PixelArithmetic::alphaOf(target[i]));
            }
        }
    }
};

}  // namespace Orv::UIA::PictureCombinerFunctors
