#pragma once

#include "uia/input/CursorTable.h"

#include <X11/Xlib.h>

namespace Orv::UIA::DETAIL {

// Makes the standard cursors of the table from the cursor theme (by the names desktops share),
// falling back to the X cursor font, and frees them again.
class X11Cursors {
public:
    static CursorTable::Handles load(Display* display, ::Window root);
    static void release(Display* display, const CursorTable::Handles& handles);
};

}  // namespace Orv::UIA::DETAIL
