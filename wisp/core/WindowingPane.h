#pragma once

#include "wisp/core/Pane.h"

namespace Orv::UIA {
class WindowBase;
}

namespace Orv::Wisp {

// A pane bound to a window of the platform layer: cursor, pointer and focus operations go to the
// window, and pane points become screen points through it.
class WindowingPane : public Pane {
public:
    explicit WindowingPane(UIA::WindowBase& window) : m_window(window) {}

    UIA::WindowBase* window() const override { return &m_window; }
    void setCursorHandle(UIA::CursorHandle cursor) override;
    void setCursorPosition(GP::Point screenPixels) override;
    void restoreCursor() override;
    GP::Point toScreen(GP::Point panePoint) const override;
    void beginRelativeMouse() override;
    void endRelativeMouse() override;
    // Wheel positions come in window pixels; the pane works in logical units.
    bool dispatchEvent(uint32_t code, void* data) override;

protected:
    void focusMoved(Widget* widget) override;
    void focusNotFound() override;

private:
    UIA::WindowBase& m_window;
};

}  // namespace Orv::Wisp
