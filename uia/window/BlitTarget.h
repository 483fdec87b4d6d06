#pragma once

#include "gp/geometry/Rect.h"

#include <cstdint>

namespace Orv::UIA {

class Picture;

namespace DETAIL {

// Where a device context's pixels go: the native window of one window system.
class BlitTarget {
public:
    virtual ~BlitTarget() = default;

    // Copies `source` (pixels of the picture) unscaled to (x, y) of the client area.
    virtual void blitPixels(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) = 0;
};

}  // namespace DETAIL
}  // namespace Orv::UIA
