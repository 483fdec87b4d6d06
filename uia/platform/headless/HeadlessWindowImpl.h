#pragma once

#include "uia/picture/Picture.h"
#include "uia/window/WindowImplCommon.h"

#include <string>

namespace Orv::UIA::DETAIL {

class HeadlessWindowSystem;

// A window of the headless window system: its client area is a picture in memory. Keys are
// injected by scan code (ScanCodeTable's form) and typed on the headless keyboard, buttons with X's
// numbering (1 left, 2 middle, 3 right, 4 and 5 the wheel); the input reaches the window as the
// X11 window system would deliver it.
class HeadlessWindowImpl : public WindowImplCommon {
public:
    HeadlessWindowImpl(WindowBase& owner, HeadlessWindowSystem& system);

    // The implementation of a window, when it is a headless one.
    static HeadlessWindowImpl* of(const WindowBase& window);

    // What the screen shows in the client area.
    const Picture& screen() const { return m_screen; }
    bool saveAsPng(const std::string& path) const;
    CursorHandle shownCursor() const { return m_shownCursor; }
    const std::string& shownTitle() const { return m_shownTitle; }
    const Picture& icon() const { return m_icon; }
    bool isPointerGrabbed() const { return m_pointerGrabbed; }
    GP::Point warpedPointer() const { return m_warpedPointer; }

    // ---- injected input ------------------------------------------------------------------------
    void injectKey(uint16_t scanCode, bool press);
    // Moves the pointer to (x, y) in client pixels; entering the window is reported with it.
    void injectPointerMove(int32_t x, int32_t y);
    // The pointer moves off the window.
    void injectPointerLeave();
    void injectButton(uint32_t xButton, bool press);
    void injectRawMotion(double dx, double dy);
    // The window manager's close button.
    void injectCloseButton();
    void injectFocus(bool gained);
    // Another program takes the pointer.
    void injectPointerTaken();

protected:
    bool nativeCreate(const tNativeWindowPlan& plan) override;
    void nativeDestroy() override { m_handle = 0; }
    uintptr_t nativeId() const override { return m_handle; }
    void nativeSetTitle(const std::string& title) override { m_shownTitle = title; }
    void nativeSetIcon(const Picture& icon) override;
    void nativeApplyCursor(CursorHandle cursor) override { m_shownCursor = cursor; }
    void nativeShow(bool visible) override;
    // Off-screen, a minimised window is not shown.
    bool nativeIsVisible() const override { return m_visible && !isMinimized(); }
    // One window per off-screen screen: there is no stacking order to change.
    void nativeRaise() override {}
    void nativeFocus() override { injectFocus(true); }
    void nativeMaximize() override;
    void nativeMinimize() override;
    void nativeRestore() override;
    bool nativeSetFullScreen(bool fullScreen) override;
    void nativeGrabPointer(bool grab) override { m_pointerGrabbed = grab; }
    // Off-screen, input reaches only the window it is injected into: there is nothing to take.
    bool nativeGrabInput(bool grab) override { return grab; }
    // Injected input has no raw device behind it.
    void nativeSelectRawMotion(bool) override {}
    void nativeWarpPointer(GP::Point screenPixels) override;
    void nativeBlit(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) override;
    void nativePutLayered(const Picture& premultiplied) override;
    GP::Rect nativeFrameRect() const override { return nativeClientRect(); }
    GP::Rect nativeClientRect() const override;
    GP::Size nativeClientSize() const override { return {m_screen.width(), m_screen.height()}; }
    void nativeMoveResize(std::optional<GP::Point> framePosition, std::optional<GP::Size> clientSize) override;
    // No window manager enforces limits here; the plan keeps them for size queries.
    void nativeUpdateSizeLimits(const tNativeWindowPlan&) override {}

private:
    tPointerInput pointerInput();
    void resizeScreen(GP::Size size);
    // Reports the new state, and the exposure of a window that is not minimised, when it changed.
    void changeState(bool maximized, bool minimized);

    HeadlessWindowSystem& m_system;
    uintptr_t m_handle = 0;
    Picture m_screen;
    uint32_t m_background = 0;
    GP::Point m_position;
    bool m_visible = false;
    // The client rectangle to go back to from the maximised or minimised state, or from the full
    // screen.
    GP::Rect m_normalRect;
    std::string m_shownTitle;
    Picture m_icon;
    CursorHandle m_shownCursor = 0;
    bool m_pointerGrabbed = false;
    GP::Point m_warpedPointer;
    GP::Point m_pointer;
    bool m_pointerInside = false;
    uint32_t m_buttonsDown = 0;
};

}  // namespace Orv::UIA::DETAIL
