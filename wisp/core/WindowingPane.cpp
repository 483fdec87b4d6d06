/*
 * Carries out the pane's cursor, pointer and focus operations on the window it is bound to, and
 * converts points where the two measure differently. Wheel events are rescaled before the base
 * pane dispatches them; other events pass through unchanged.
 */
#include "wisp/core/WindowingPane.h"

#include "uia/app/EventCodes.h"
#include "uia/window/WindowBase.h"
#include "wisp/core/Widget.h"

#include <cmath>

namespace Orv::Wisp {

void WindowingPane::setCursorHandle(UIA::CursorHandle cursor) { m_window.setCursor(cursor); }

void WindowingPane::setCursorPosition(GP::Point screenPixels) { m_window.setCursorPosition(screenPixels); }

void WindowingPane::restoreCursor() { m_window.restoreCursor(); }

GP::Point WindowingPane::toScreen(GP::Point panePoint) const {
    return m_window.clientPointToScreen(toClient(panePoint));
}

void WindowingPane::beginRelativeMouse() { m_window.beginRelativeMouse(); }

void WindowingPane::endRelativeMouse() { m_window.endRelativeMouse(); }

bool WindowingPane::dispatchEvent(uint32_t code, void* data) {
    if (code == UIA::eMouseWheel && data) {
        // A copy is rescaled, so the caller's event keeps its window pixels: at scale 1.5 an x of
        // 300 becomes 200. The copy lives only until the dispatch returns.
        UIA::tMouseWheelEventData logical = *static_cast<const UIA::tMouseWheelEventData*>(data);
        const float scale = m_window.dpiScale();
        if (scale > 0.0f) {
            logical.x = static_cast<int32_t>(std::lround(logical.x / scale));
            logical.y = static_cast<int32_t>(std::lround(logical.y / scale));
        }
        return Pane::dispatchEvent(code, &logical);
    }
    return Pane::dispatchEvent(code, data);
}

void WindowingPane::focusMoved(Widget*) { m_window.focus(); }

void WindowingPane::focusNotFound() {
    if (Widget* focused = focusedWidget()) {
        // Requested before the focus is cleared, while focusedWidget still answers the widget that
        // loses it.
        focused->requestRepaint();
    }
    setFocusedWidget(nullptr);
    m_window.focusRoot();
}

}  // namespace Orv::Wisp
