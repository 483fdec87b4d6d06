#pragma once

// The vector loop of OverComposition, written once for any register width. `V` supplies the
// operations on one register of V::kPixels pixels (SSE2: 4, AVX2: 8); the loop and the arithmetic
// are the same for all. Only <cstdint> is included, so the AVX2 translation unit that includes
// this header compiles no shared inline code with AVX2 instructions.

#include <cstdint>

namespace Orv::UIA::OverKernel {

// Colour over an opaque target, on 16-bit lanes: round((Cs As + Cd (255 - As)) / 255). The
// caller sets the alpha bytes to 255 afterwards.
template <class V>
inline typename V::Vec overOpaqueTarget(typename V::Vec source, typename V::Vec target) {
    const auto sourceAlpha = V::broadcastAlpha(source);
    return V::divide255Rounded(
        V::add16(V::mullo16(source, sourceAlpha), V::mullo16(target, V::sub16(V::set16(255), sourceAlpha))));
}

// The general case: the target's weight is round((255 - As) Ad / 255); as As + weight <= 255, the
// sum of the two products stays within 16 bits. The alpha lanes get As + weight.
template <class V>
inline typename V::Vec overAnyTarget(typename V::Vec source, typename V::Vec target) {
    const auto sourceAlpha = V::broadcastAlpha(source);
    const auto targetWeight =
        V::divide255Rounded(V::mullo16(V::sub16(V::set16(255), sourceAlpha), V::broadcastAlpha(target)));
    const auto colour =
        V::divide255Rounded(V::add16(V::mullo16(source, sourceAlpha), V::mullo16(target, targetWeight)));
    return V::selectAlphaLanes(colour, V::add16(sourceAlpha, targetWeight));
}

// One register of source pixels, not all opaque, over the target pixels.
template <class V>
inline void overRegister(uint32_t* to, typename V::Vec from, bool sourceClear) {
    const auto under = V::load(to);
    const auto zero = V::zero();
    if (V::allAlphaEqual(under, V::alphaMask())) {
        // An opaque target stays opaque, and a clear source leaves it as it is.
        if (sourceClear) return;
        const auto low = overOpaqueTarget<V>(V::unpackLow(from, zero), V::unpackLow(under, zero));
        const auto high = overOpaqueTarget<V>(V::unpackHigh(from, zero), V::unpackHigh(under, zero));
        V::store(to, V::or_(V::pack(low, high), V::alphaMask()));
        return;
    }
    const auto low = overAnyTarget<V>(V::unpackLow(from, zero), V::unpackLow(under, zero));
    const auto high = overAnyTarget<V>(V::unpackHigh(from, zero), V::unpackHigh(under, zero));
    V::store(to, V::pack(low, high));
}

// Composites as many whole registers as fit and returns the number of pixels done; the caller
// finishes the rest. Four registers are checked at once, because pictures are mostly runs of
// opaque pixels, which are copied as they are.
template <class V>
inline int32_t row(uint32_t* target, const uint32_t* source, int32_t count) {
    constexpr int32_t n = V::kPixels;
    int32_t done = 0;
    for (; done + 4 * n <= count; done += 4 * n) {
        const typename V::Vec part[4] = {V::load(source + done), V::load(source + done + n),
                                         V::load(source + done + 2 * n), V::load(source + done + 3 * n)};
        if (V::allAlphaEqual(V::and_(V::and_(part[0], part[1]), V::and_(part[2], part[3])), V::alphaMask())) {
            for (int32_t i = 0; i < 4; ++i) V::store(target + done + i * n, part[i]);
            continue;
        }
        for (int32_t i = 0; i < 4; ++i) {
            if (V::allAlphaEqual(part[i], V::alphaMask())) {
                V::store(target + done + i * n, part[i]);
            } else {
                overRegister<V>(target + done + i * n, part[i], V::allAlphaEqual(part[i], V::zero()));
            }
        }
    }
    for (; done + n <= count; done += n) {
        const auto part = V::load(source + done);
        if (V::allAlphaEqual(part, V::alphaMask())) {
            V::store(target + done, part);
        } else {
            overRegister<V>(target + done, part, V::allAlphaEqual(part, V::zero()));
        }
    }
    return done;
}

}  // namespace Orv::UIA::OverKernel
