#pragma once

#include "gp/geometry/Rect.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Orv::UIA::DETAIL {

// The widths of the frame a window manager draws around a window, as it announces them in the
// window's _NET_FRAME_EXTENTS (left, right, top, bottom). Any client may write that property, so
// the values are checked before they are used.
struct X11FrameExtents {
    // No frame is wider than the largest coordinate of X's window space.
    static constexpr long kMaxExtent = INT16_MAX;

    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    // The extents in the property's values (32-bit items as Xlib hands them over, as longs);
    // nothing unless there are four, each within 0..kMaxExtent.
    static std::optional<X11FrameExtents> fromProperty(std::span<const long> values);

    // The frame around a client rectangle of X's window space (16-bit positions and sizes).
    GP::Rect around(const GP::Rect& client) const {
        return {client.left - left, client.top - top, client.right + right, client.bottom + bottom};
    }
};

}  // namespace Orv::UIA::DETAIL
