#pragma once

#include "gp/geometry/Rect.h"
#include "gp/geometry/Size.h"

namespace Orv::Wisp {

// Where a popup menu of a given size goes beside its anchor, inside a work area of the screen:
// right of the anchor and down from its top when it fits, else flipped to the left of the anchor
// or up from its bottom, and in any case pushed back inside the work area (a menu larger than the
// work area keeps its top-left corner inside it). All in screen pixels.
class PopupMenuPlacement {
public:
    // `anchor` is the point a menu opens at (an empty rectangle), or for a submenu the rectangle
    // spanning its parent menu's width at the height of the item that opens it.
    static GP::Rect place(GP::Size size, const GP::Rect& anchor, const GP::Rect& workArea);
};

}  // namespace Orv::Wisp
