/*
 * Turns raw property values into frame widths, or into nothing when their count or range is wrong.
 */
#include "uia/platform/x11/X11FrameExtents.h"

#include <algorithm>

namespace Orv::UIA::DETAIL {

namespace {

constexpr size_t kValues = 4;

}  // namespace

std::optional<X11FrameExtents> X11FrameExtents::fromProperty(std::span<const long> values) {
    if (values.size() != kValues) return std::nullopt;
    if (!std::all_of(values.begin(), values.end(), [](long value) { return value >= 0 && value <= kMaxExtent; })) {
        return std::nullopt;
    }
    // The range check makes these casts lossless, as no value is above 32767.
    return X11FrameExtents{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                           static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3])};
}

}  // namespace Orv::UIA::DETAIL
