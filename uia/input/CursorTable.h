#pragma once

#include <array>
#include <cstdint>

namespace Orv::UIA {

// A cursor the window system can show; 0 is no cursor at all.
using CursorHandle = uintptr_t;

// Indices of the standard cursor table. 12 is the hidden cursor; 13-16 repeat system cursors under
// names of the widget library's own.
enum eStandardCursor : int32_t {
    eCursorArrow = 0,
    eCursorCross = 1,
    eCursorHand = 2,
    eCursorIBeam = 3,
    eCursorNo = 4,
    eCursorSizeAll = 5,
    eCursorSizeNESW = 6,
    eCursorSizeNS = 7,
    eCursorSizeNWSE = 8,
    eCursorSizeWE = 9,
    eCursorUpArrow = 10,
    eCursorWait = 11,
    eCursorHidden = 12,
    eStandardCursorCount = 17,
};

// The process-wide table of standard cursors. The window system fills it when the platform starts
// and empties it when the platform stops; the widget library asks for cursors by index and gives
// the handle to a window's setCursor.
class CursorTable {
public:
    using Handles = std::array<CursorHandle, eStandardCursorCount>;

    // The system cursor shown for an index: 13 and 14 are the hand, 15 and 16 the arrow, the others
    // themselves. Out-of-range indices show the arrow.
    static eStandardCursor shapeOf(int32_t index);

    // The handle for an index; 0 before the table is filled or for an index out of range.
    static CursorHandle standardCursor(int32_t index);
    static bool isHiddenCursor(CursorHandle cursor);

    static void install(const Handles& handles);
    static void clear();
};

}  // namespace Orv::UIA
