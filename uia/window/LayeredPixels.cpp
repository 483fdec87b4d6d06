/*
 * Builds a premultiplied copy of a picture row by row; an empty source or a failed allocation
 * returns false before any pixel is written.
 */
#include "uia/window/LayeredPixels.h"

#include "uia/picture/Picture.h"

namespace Orv::UIA {

bool LayeredPixels::premultiply(const Picture& source, Picture& target) {
    if (source.isEmpty() || !target.allocate(source.width(), source.height())) return false;
    for (int32_t y = 0; y < source.height(); ++y) {
        const uint32_t* from = source.row(y);
        uint32_t* to = target.row(y);
        for (int32_t x = 0; x < source.width(); ++x) to[x] = premultiplied(from[x]);
    }
    return true;
}

}  // namespace Orv::UIA
