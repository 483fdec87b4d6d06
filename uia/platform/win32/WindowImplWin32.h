#pragma once

#include "uia/platform/win32/WindowImplBaseWin32.h"

namespace Orv::UIA::DETAIL {

// A top-level Win32 window made from the creation parameters: its class and styles (a fixed-size
// window has neither a sizing border nor a maximise box), its DPI awareness, the size limits the
// system applies while it is sized, its geometry, state, title and icon. A plain window is a
// dialog owned by the application's main window.
class WindowImplWin32 : public WindowImplBaseWin32 {
public:
    WindowImplWin32(WindowBase& owner, WindowSystemWin32& system);
    ~WindowImplWin32() override;

    DWORD style() const { return m_style; }
    DWORD extendedStyle() const { return m_extendedStyle; }
    // The frame size of a client size at the window's DPI, with its styles.
    SIZE frameSizeFor(GP::Size clientSize) const;

protected:
    bool nativeCreate(const tNativeWindowPlan& plan) override;
    void nativeDestroy() override;
    void nativeSetTitle(const std::string& title) override;
    void nativeSetIcon(const Picture& icon) override;
    void nativeShow(bool visible) override;
    bool nativeIsVisible() const override;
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
    // The limits are read from the plan each time the system asks (WM_GETMINMAXINFO).
    void nativeUpdateSizeLimits(const tNativeWindowPlan&) override {}
    bool handleStructureMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The window that owns this one (it stays above it and out of the task bar); none by default.
    virtual HWND ownerWindow() const;
    // Extended styles of the role.
    virtual DWORD roleExtendedStyle() const { return 0; }
    // Changes the styles of the native window (full screen), keeping them for the frame's sizes.
    void changeStyle(DWORD style);

private:
    // The "Show Toolbar" and "Zoom Window" items the plan asks for, at the end of the system menu.
    void addSystemMenuItems(const tNativeWindowPlan& plan);
    // The program's commands from menus: true when the window or the program handled it.
    bool handleCommandMessage(UINT message, WPARAM wParam);
    void handleSize(WPARAM kind, LPARAM lParam);
    void limitSizes(MINMAXINFO& info) const;

    DWORD m_style = 0;
    DWORD m_extendedStyle = 0;
    HICON m_icon = nullptr;
    bool m_focusWhenShown = false;
};

}  // namespace Orv::UIA::DETAIL
