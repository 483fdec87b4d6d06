// The AVX2 register width of OverComposition's loop. This file alone is compiled with -mavx2 (see
// uia/CMakeLists.txt) and is only called after the processor was found to have AVX2. It includes
// nothing that other files share inline, so no AVX2 code can leak into them.

#include "uia/picture/OverComposition.h"
#include "uia/picture/OverKernel.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace Orv::UIA {

#if defined(__AVX2__)

namespace {

// Eight pixels a register. Unpacking and packing work within each 128-bit half, so the pixel
// order comes out as it went in.
struct Avx2 {
    using Vec = __m256i;
    static constexpr int32_t kPixels = 8;

    static Vec load(const uint32_t* pixels) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)); }
    static void store(uint32_t* pixels, Vec value) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels), value); }
    static Vec zero() { return _mm256_setzero_si256(); }
    static Vec alphaMask() { return _mm256_set1_epi32(static_cast<int>(0xFF000000u)); }
    static Vec and_(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec or_(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static bool allAlphaEqual(Vec pixels, Vec alpha) {
        return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(pixels, alphaMask()), alpha)) == -1;
    }
    static Vec unpackLow(Vec a, Vec b) { return _mm256_unpacklo_epi8(a, b); }
    static Vec unpackHigh(Vec a, Vec b) { return _mm256_unpackhi_epi8(a, b); }
    static Vec pack(Vec low, Vec high) { return _mm256_packus_epi16(low, high); }
    static Vec set16(int16_t value) { return _mm256_set1_epi16(value); }
    static Vec add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec mullo16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    static Vec broadcastAlpha(Vec pixels) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(pixels, 0xFF), 0xFF); }
    static Vec divide255Rounded(Vec x) { return _mm256_mulhi_epu16(_mm256_add_epi16(x, set16(128)), set16(257)); }
    static Vec selectAlphaLanes(Vec colour, Vec alpha) {
        const Vec lanes = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
        return _mm256_or_si256(_mm256_andnot_si256(lanes, colour), _mm256_and_si256(lanes, alpha));
    }
};

}  // namespace

int32_t OverComposition::rowAvx2(uint32_t* target, const uint32_t* source, int32_t count) {
    return OverKernel::row<Avx2>(target, source, count);
}

#else

int32_t OverComposition::rowAvx2(uint32_t*, const uint32_t*, int32_t) { return 0; }

#endif

}  // namespace Orv::UIA
