#include "wisp/menu/PopupMenuPlacement.h"

#include <algorithm>

namespace Orv::Wisp {

namespace {

// One axis: from `after` onwards when that fits before `limitEnd`, else ending at `before`; then
// kept between the limits, the start winning when the length exceeds them.
int32_t placeOnAxis(int32_t length, int32_t before, int32_t after, int32_t limitStart, int32_t limitEnd) {
    int32_t start = after + length <= limitEnd ? after : before - length;
    start = std::min(start, limitEnd - length);
    return std::max(start, limitStart);
}

}  // namespace

GP::Rect PopupMenuPlacement::place(GP::Size size, const GP::Rect& anchor, const GP::Rect& workArea) {
    const int32_t left = placeOnAxis(size.width, anchor.left, anchor.right, workArea.left, workArea.right);
    const int32_t top = placeOnAxis(size.height, anchor.bottom, anchor.top, workArea.top, workArea.bottom);
    return GP::Rect::fromSize(left, top, size.width, size.height);
}

}  // namespace Orv::Wisp
