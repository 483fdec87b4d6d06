#pragma once

#include "gp/time/Clock.h"

#include <X11/Xlib.h>

#include <functional>

namespace Orv::UIA::DETAIL {

// Waits for the one event `wanted` accepts, until a deadline in program time, without handling
// any other: those stay queued for the loop. True with the event taken from the queue; false when
// the deadline passed or the connection broke.
bool waitForX11Event(Display* display, const std::function<bool(const XEvent&)>& wanted, GP::Clock::TimePoint deadline,
                     XEvent& event);

}  // namespace Orv::UIA::DETAIL
