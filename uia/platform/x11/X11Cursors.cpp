/*
 * Builds cursor handles by table index and frees them again. Loading makes one cursor per shape,
 * from the theme or else the X cursor font, adds a blank one, and then spreads them over the
 * standard indices through CursorTable::shapeOf. Two indices may therefore hold the same handle,
 * which is why releasing has to skip duplicates.
 */
#include "uia/platform/x11/X11Cursors.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <array>

namespace Orv::UIA::DETAIL {

namespace {

struct tCursorShape {
    const char* themeName;
    unsigned fontShape;
};

// By the first twelve indices of the table; the hidden cursor is made apart.
constexpr std::array<tCursorShape, 12> kShapes = {{
    {"left_ptr", XC_left_ptr},
    {"crosshair", XC_crosshair},
    {"hand2", XC_hand2},
    {"xterm", XC_xterm},
    {"not-allowed", XC_X_cursor},
    {"fleur", XC_fleur},
    {"nesw-resize", XC_bottom_left_corner},
    {"sb_v_double_arrow", XC_sb_v_double_arrow},
    {"nwse-resize", XC_bottom_right_corner},
    {"sb_h_double_arrow", XC_sb_h_double_arrow},
    {"sb_up_arrow", XC_sb_up_arrow},
    {"watch", XC_watch},
}};

Cursor blankCursor(Display* display, ::Window root) {
    char bits[1] = {0};
    Pixmap pixmap = XCreateBitmapFromData(display, root, bits, 1, 1);
    // One all-zero bitmap serves as both image and mask. A zero mask bit leaves the screen
    // untouched, so the colour never shows and one XColor does for both.
    XColor black{};
    Cursor cursor = XCreatePixmapCursor(display, pixmap, pixmap, &black, &black, 0, 0);
    // The cursor does not need the pixmap once it is made.
    XFreePixmap(display, pixmap);
    return cursor;
}

}  // namespace

CursorTable::Handles X11Cursors::load(Display* display, ::Window root) {
    std::array<Cursor, 13> made{};
    for (size_t i = 0; i < kShapes.size(); ++i) {
        made[i] = XcursorLibraryLoadCursor(display, kShapes[i].themeName);
        if (made[i] == None) made[i] = XCreateFontCursor(display, kShapes[i].fontShape);
    }
    made[eCursorHidden] = blankCursor(display, root);

    CursorTable::Handles handles{};
    for (int32_t index = 0; index < eStandardCursorCount; ++index) {
        handles[static_cast<size_t>(index)] = made[static_cast<size_t>(CursorTable::shapeOf(index))];
    }
    return handles;
}

void X11Cursors::release(Display* display, const CursorTable::Handles& handles) {
    // Several indices share one cursor; each is freed once.
    std::array<CursorHandle, eStandardCursorCount> unique = handles;
    // Sorting puts equal handles side by side, so comparing with the previous one is enough: 0, 5,
    // 5, 9 frees 5 and 9 once each.
    std::sort(unique.begin(), unique.end());
    CursorHandle previous = 0;
    for (CursorHandle cursor : unique) {
        if (cursor != 0 && cursor != previous) XFreeCursor(display, static_cast<Cursor>(cursor));
        previous = cursor;
    }
}

}  // namespace Orv::UIA::DETAIL
