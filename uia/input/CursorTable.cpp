/*
 * Keeps one process-wide array of cursor handles that lookups read by index; install replaces it
 * whole and clear sets it back to zeros.
 */
#include "uia/input/CursorTable.h"

#include <cstddef>

namespace Orv::UIA {

namespace {

CursorTable::Handles g_handles{};

}  // namespace

eStandardCursor CursorTable::shapeOf(int32_t index) {
    if (index < 0 || index >= eStandardCursorCount) return eCursorArrow;
    if (index == 13 || index == 14) return eCursorHand;
    if (index == 15 || index == 16) return eCursorArrow;
    return static_cast<eStandardCursor>(index);
}

CursorHandle CursorTable::standardCursor(int32_t index) {
    return index >= 0 && index < eStandardCursorCount ? g_handles[static_cast<size_t>(index)] : 0;
}

// The zero test matters while the table is empty: the hidden slot then holds 0 too.
bool CursorTable::isHiddenCursor(CursorHandle cursor) { return cursor != 0 && cursor == g_handles[eCursorHidden]; }

void CursorTable::install(const Handles& handles) { g_handles = handles; }

void CursorTable::clear() { g_handles = {}; }

}  // namespace Orv::UIA
