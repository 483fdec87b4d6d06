#pragma once

#include "uia/platform/x11/WindowImplBaseX11.h"

namespace Orv::UIA::DETAIL {

// A top-level X window made from the creation parameters: its visual (32-bit ARGB when layered),
// the hints that tell the window manager its size limits, decorations and title, and the
// window's geometry and state. A plain window is a dialog of the application's main window.
class WindowImplX11 : public WindowImplBaseX11 {
public:
    WindowImplX11(WindowBase& owner, X11WindowSystem& system);
    ~WindowImplX11() override;

protected:
    bool nativeCreate(const tNativeWindowPlan& plan) override;
    void nativeDestroy() override;
    void nativeSetTitle(const std::string& title) override;
    void nativeSetIcon(const Picture& icon) override;
    void nativeShow(bool visible) override;
    void nativeRaise() override;
    void nativeFocus() override;
    void nativeMaximize() override;
    void nativeMinimize() override;
    void nativeRestore() override;
    // A plain window or a main window does not cover the screen.
    bool nativeSetFullScreen(bool) override { return false; }
    GP::Rect nativeFrameRect() const override;
    GP::Rect nativeClientRect() const override;
    GP::Size nativeClientSize() const override { return m_size; }
    void nativeMoveResize(std::optional<GP::Point> framePosition, std::optional<GP::Size> clientSize) override;
    void nativeUpdateSizeLimits(const tNativeWindowPlan& plan) override;
    void handleStructureEvent(XEvent& event) override;

    // Tells the window manager what kind of window this is; before the window is first shown.
    virtual void announceWindowType();
    // Asks the window manager to add or remove two states at once (_NET_WM_STATE).
    void changeWindowManagerState(bool add, Atom first, Atom second = None);

private:
    void setSizeHints(const tNativeWindowPlan& plan);
    void setDecorations(const tNativeWindowPlan& plan);
    void setClassAndProtocols(const tNativeWindowPlan& plan);
    void readWindowState();

    Colormap m_colormap = 0;
    GP::Size m_size;
    bool m_mapped = false;
    bool m_focusWhenMapped = false;
};

}  // namespace Orv::UIA::DETAIL
