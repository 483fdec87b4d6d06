#pragma once

#include "gp/geometry/Rect.h"

#include <cstdint>

namespace Orv::UIA {

// One display: its rectangle and the part of it that windows may use (without panels and docks),
// both in screen pixels.
struct ScreenInfo {
    enum eFlag : uint32_t { ePrimary = 1 };

    GP::Rect monitor;
    GP::Rect workArea;
    uint32_t flags = 0;

    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

}  // namespace Orv::UIA
