#pragma once

#include "gp/geometry/Point.h"

namespace Orv::UIA {
class WindowBase;
}

namespace Orv::Soak {

// A left click at a point of the window's client area, sent through the off-screen window
// system's own input path as a pointer that moves there, presses and releases. The window must
// be an off-screen one.
void clickInWindow(UIA::WindowBase& window, GP::Point client);

}  // namespace Orv::Soak
