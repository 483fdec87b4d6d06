#pragma once

#include "gp/geometry/Region.h"
#include "wisp/core/WindowingPane.h"
#include "wisp/draw/BackgroundDrawingCanvas.h"

#include <cstdint>

namespace Orv::UIA {
struct EventTimer;
}

namespace Orv::Wisp {

// A platform window that hosts a widget tree: the window's events drive the pane, whose dirty
// region is painted into an off-screen canvas at every tick of the window's periodic timer and
// copied to the screen when the platform paints. Instantiated for UIA::StandaloneWindow.
template <class PlatformWindow>
class Window : public PlatformWindow, public WindowingPane {
public:
    // The window's periodic timer runs after other timers of the base interval.
    static constexpr int32_t kTimerPriority = -10;

    Window();
    ~Window() override;

    bool handleEvent(uint32_t type, void* data, void* context) override;

    BackgroundDrawingCanvas& canvas() { return m_canvas; }
    // The region painted at the last update (pane coordinates).
    const GP::Region& lastDirty() const { return m_dirty; }

private:
    // Runs the update and repaints the whole pane.
    void refresh();
    // One tick: widget timers, update, and the repaint of what changed.
    void tick();
    void showCanvas();
    bool hasArea() const;
    void stopTimer();

    UIA::EventTimer* m_timer = nullptr;
    BackgroundDrawingCanvas m_canvas;
    GP::Region m_dirty;
};

}  // namespace Orv::Wisp
