#pragma once

#include <cstdint>

namespace Orv::UIA {

// Payloads of the input events. Positions are client coordinates: logical (divided by the
// window's DPI scale) except for the wheel, whose position is in pixels.

// eMouseButton, and with button and click kind 0 eMouseMove, eMouseDrag, eMouseEnter and
// eMouseLeave.
struct MouseEventData {
    enum eButton : int32_t { eLeft = 1, eRight = 2, eMiddle = 4 };
    enum eClickKind : int32_t { ePress = 1, eRelease = 2, eDoubleClick = 3 };

    int32_t x = 0;
    int32_t y = 0;
    uint32_t modifiers = 0;
    int32_t button = 0;
    int32_t clickKind = 0;
};

// eMouseWheel: the delta counts in units of 120 per notch; vertical is 0 while Shift is down.
struct tMouseWheelEventData {
    static constexpr int32_t kNotch = 120;

    int32_t x = 0;
    int32_t y = 0;
    uint32_t modifiers = 0;
    int32_t delta = 0;
    int32_t vertical = 1;
};

// eRawMouseMotion: the last known position and the pointer's accelerated motion.
struct tRawMouseMotionEventData {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t modifiers = 0;
    double dx = 0;
    double dy = 0;
};

// eKeyDown and eKeyUp (which leaves firstPress at 0): the key word (key code | modifiers), the
// physical key (ScanCodeTable) and, for eKeyDown, 1 on the first press and 0 on auto-repeats.
struct tKeyEventData {
    uint32_t keyWord = 0;
    int32_t physicalKey = -1;
    uint8_t firstPress = 0;
};

// eModifiersChanged.
struct tModifiersEventData {
    uint32_t modifiers = 0;
    int32_t reserved = 0;
};

}  // namespace Orv::UIA
