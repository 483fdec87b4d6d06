#pragma once

#include "uia/input/CursorTable.h"

#include <windows.h>

namespace Orv::UIA::DETAIL {

// The standard cursors of the table: the system's own (LoadCursorW, shared and never destroyed)
// and a blank cursor of ours for the hidden one, which release() destroys.
class CursorsWin32 {
public:
    static CursorTable::Handles load(HINSTANCE instance);
    static void release(const CursorTable::Handles& handles);
};

}  // namespace Orv::UIA::DETAIL
