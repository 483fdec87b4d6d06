#pragma once

#include <cstdint>

namespace Orv::UIA {

// The "over" composition of a row of straight-alpha pixels onto another, with the arithmetic of
// PixelArithmetic::over. This is the hot loop of drawing translucent pictures, so it works on
// several pixels at a time (with AVX2 where the processor has it, else SSE2) and passes runs of
// opaque source pixels straight through; the result is the same, bit for bit, as the one-pixel
// formula.
class OverComposition {
public:
    static void row(uint32_t* target, const uint32_t* source, int32_t count);

private:
    // Defined in OverCompositionAvx2.cpp, the one file built for AVX2; returns the pixels done.
    static int32_t rowAvx2(uint32_t* target, const uint32_t* source, int32_t count);
};

}  // namespace Orv::UIA
