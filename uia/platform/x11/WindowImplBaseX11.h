#pragma once

#include "uia/window/WindowImplCommon.h"

#include <X11/Xlib.h>

#include <memory>

namespace Orv::UIA::DETAIL {

class X11Blitter;
class X11WindowSystem;

// The part of an X window that turns X events into the layer's events and puts pixels on the
// screen: keys through the input method, the pointer with its implicit grab, focus, the window
// manager's close button, exposure and painting, the cursor and the relative mouse mode.
class WindowImplBaseX11 : public WindowImplCommon {
public:
    WindowImplBaseX11(WindowBase& owner, X11WindowSystem& system);
    ~WindowImplBaseX11() override;

    // One event of this window; `filtered` when the input method has kept it.
    void handleXEvent(XEvent& event, bool filtered);
    void handleRawPointerMotion(double dx, double dy);

    ::Window xWindow() const { return m_window; }
    // Whether the last blit went through MIT-SHM.
    bool lastBlitUsedSharedMemory() const;

protected:
    // The derived class made the X window: events start flowing here.
    void attachNative(::Window window, Visual* visual, int depth);
    // The X window is about to go: no more events, no more pixels.
    void detachNative();
    // Events about the window's place, size, mapping and properties.
    virtual void handleStructureEvent(XEvent& event) = 0;

    uintptr_t nativeId() const override { return m_window; }
    bool nativeIsVisible() const override { return m_window != 0 && m_shown; }
    void nativeBlit(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) override;
    void nativeApplyCursor(CursorHandle cursor) override;
    void nativeGrabPointer(bool grab) override;
    bool nativeGrabInput(bool grab) override;
    void nativeSelectRawMotion(bool select) override;
    void nativeWarpPointer(GP::Point screenPixels) override;
    void nativePutLayered(const Picture& premultiplied) override;

    X11WindowSystem& system() const { return m_system; }
    Display* display() const;
    bool m_shown = false;

private:
    tPointerInput pointerInput(int x, int y, int rootX, int rootY, unsigned state, Time time) const;
    void handleKeyEvent(XKeyEvent& event, bool filtered);
    void handleButtonEvent(const XButtonEvent& event);
    void handleCrossingEvent(const XCrossingEvent& event);
    void handleFocusEvent(const XFocusChangeEvent& event);
    void handleClientMessage(XClientMessageEvent& event);
    std::string lookupText(XKeyEvent& event);

    X11WindowSystem& m_system;
    ::Window m_window = 0;
    XIC m_inputContext = nullptr;
    std::unique_ptr<X11Blitter> m_blitter;
    // An entry reports the position its first move would report again; that move is dropped.
    bool m_hasEnterPosition = false;
    int m_enterRootX = 0;
    int m_enterRootY = 0;
    // A key event the input method kept has been reported already; when the method hands it back,
    // only its text is new.
    struct tReportedKey {
        int type = 0;
        unsigned keycode = 0;
        Time time = 0;
    };
    tReportedKey m_reportedKey;
};

}  // namespace Orv::UIA::DETAIL
