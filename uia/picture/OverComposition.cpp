/*
 * Composites a row in up to three passes, widest registers first. The AVX2 pass takes whole groups
 * of eight pixels, the SSE2 pass whole groups of four from what is left, and the one-pixel loop
 * the last few, or the entire row where neither is compiled in. Each pass starts where the one
 * before stopped, so the count in done has to match the finished pixels exactly.
 */
#include "uia/picture/OverComposition.h"

#include "uia/picture/OverKernel.h"
#include "uia/picture/PixelArithmetic.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orv::UIA {

namespace {

// A clear source is skipped only over an opaque target. Over a translucent one the arithmetic
// still changes the colour: by the kernel's formula a byte of 200 at alpha 128 becomes round(200 *
// 128 / 255) = 100.
void overOnePixelAtATime(uint32_t* target, const uint32_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t pixel = source[i];
        const uint32_t alpha = PixelArithmetic::alphaOf(pixel);
        if (alpha == 255) {
            target[i] = pixel;
        } else if (alpha != 0 || target[i] < 0xFF000000u) {
            target[i] = PixelArithmetic::over(pixel, target[i]);
        }
    }
}

#if defined(__SSE2__)

// Four pixels a register; 16-bit lanes hold one channel each after unpacking.
struct Sse2 {
    using Vec = __m128i;
    static constexpr int32_t kPixels = 4;

    static Vec load(const uint32_t* pixels) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels)); }
    static void store(uint32_t* pixels, Vec value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), value); }
    static Vec zero() { return _mm_setzero_si128(); }
    static Vec alphaMask() { return _mm_set1_epi32(static_cast<int>(0xFF000000u)); }
    static Vec and_(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec or_(Vec a, Vec b) { return _mm_or_si128(a, b); }
    // The colour bytes of alpha must be zero, as whole 32-bit pixels are compared after the
    // masking.
    static bool allAlphaEqual(Vec pixels, Vec alpha) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alphaMask()), alpha)) == 0xFFFF;
    }
    static Vec unpackLow(Vec a, Vec b) { return _mm_unpacklo_epi8(a, b); }
    static Vec unpackHigh(Vec a, Vec b) { return _mm_unpackhi_epi8(a, b); }
    static Vec pack(Vec low, Vec high) { return _mm_packus_epi16(low, high); }
    static Vec set16(int16_t value) { return _mm_set1_epi16(value); }
    static Vec add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    static Vec sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
    static Vec mullo16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
    static Vec broadcastAlpha(Vec pixels) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF); }
    // x / 255 rounded for x up to 65025: ((x + 128) * 257) >> 16.
    static Vec divide255Rounded(Vec x) { return _mm_mulhi_epu16(_mm_add_epi16(x, set16(128)), set16(257)); }
    static Vec selectAlphaLanes(Vec colour, Vec alpha) {
        const Vec lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        return _mm_or_si128(_mm_andnot_si128(lanes, colour), _mm_and_si128(lanes, alpha));
    }
};

#endif

bool processorHasAvx2() {
#if defined(__x86_64__) && defined(LUMO_HAVE_AVX2_KERNEL)
    // The answer is kept from the first call, so later rows do not query the processor again.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
#else
    return false;
#endif
}

}  // namespace

void OverComposition::row(uint32_t* target, const uint32_t* source, int32_t count) {
    int32_t done = 0;
    if (processorHasAvx2()) done = rowAvx2(target, source, count);
#if defined(__SSE2__)
    // Of 23 pixels, AVX2 does 16, this pass 4 and the loop below 3.
    done += OverKernel::row<Sse2>(target + done, source + done, count - done);
#endif
    overOnePixelAtATime(target + done, source + done, count - done);
}

}  // namespace Orv::UIA
