#pragma once

#include "uia/window/WindowImplCommon.h"

#include <optional>

#include <windows.h>

namespace Orv::UIA::DETAIL {

class WindowSystemWin32;

// The part of a Win32 window that turns its messages into the layer's events and puts pixels on
// the screen: the window procedure of every class and its binding to the implementation, keys and
// typed text, the pointer with its capture and leave tracking, the wheel, raw input for the
// relative mode, focus, the close button, painting in WM_PAINT, cursors and DPI changes.
class WindowImplBaseWin32 : public WindowImplCommon {
public:
    WindowImplBaseWin32(WindowBase& owner, WindowSystemWin32& system);
    ~WindowImplBaseWin32() override;

    // The procedure of the layer's window classes.
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The implementation bound to a window of ours, null for any other window.
    static WindowImplBaseWin32* fromHandle(HWND window);

    HWND hwnd() const { return m_hwnd; }
    // Paints what is invalid now, through WM_PAINT; the window system calls it once the messages
    // of a pass are handled.
    void paintThroughSystem();
    // Posted to a window made on a monitor whose DPI is not the session's: it takes its own.
    static constexpr UINT kCheckDpiMessage = WM_APP + 1;
    // Whether the last blit went to the device context of a WM_PAINT.
    bool lastBlitWasInPaint() const { return m_lastBlitInPaint; }

protected:
    // The window is being made with CreateWindowExW: its first message binds it here.
    void beginCreation();
    // Ends the binding when creation failed.
    void endCreation();
    // Destroys the window without telling anyone (nativeDestroy's duty).
    void destroySilently();
    // The DPI the window's frame is measured at: its own, or 96 for a window that does not follow
    // the DPI.
    UINT frameDpi() const;

    // Messages about the window's place, size and state; false passes one to the default handling.
    virtual bool handleStructureMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

    uintptr_t nativeId() const override { return reinterpret_cast<uintptr_t>(m_hwnd); }
    void nativeBlit(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) override;
    void nativePutLayered(const Picture& premultiplied) override;
    void nativeApplyCursor(CursorHandle cursor) override;
    void nativeGrabPointer(bool grab) override;
    bool nativeGrabInput(bool grab) override;
    void nativeSelectRawMotion(bool select) override;
    void nativeWarpPointer(GP::Point screenPixels) override;

    WindowSystemWin32& system() const { return m_system; }
    // The client size the program knows, set at once when it sizes the window.
    GP::Size m_size;

private:
    // False passes the message to the default window procedure.
    bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool handleInputMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void bind(HWND window);
    void unbind();
    tPointerInput pointerInput(GP::Point client) const;
    GP::Point clientPointOf(LPARAM lParam) const;
    void handleKeyMessage(WPARAM virtualKey, LPARAM flags, bool press);
    void handleCharacter(wchar_t unit);
    void handleMouseMove(LPARAM lParam);
    void handleMouseButton(int32_t button, bool press, WPARAM wParam, LPARAM lParam);
    void handleMouseWheel(WPARAM wParam, LPARAM lParam);
    void handleMouseLeave();
    void handleRawInput(LPARAM lParam);
    void handlePaintMessage();
    void takeCapture();
    void releaseCapture();
    // Asks the system to tell when the pointer leaves the window (WM_MOUSELEAVE).
    void trackLeave();
    // Whether the pointer is over the client area now.
    bool pointerInClient() const;

    WindowSystemWin32& m_system;
    HWND m_hwnd = nullptr;
    // The system destroys the window (its owner went): the layer hears of it as a destroy.
    bool m_destroyedBySystem = false;
    // The device context of the WM_PAINT being handled.
    HDC m_paintDc = nullptr;
    bool m_lastBlitInPaint = false;
    HCURSOR m_cursor = nullptr;
    bool m_holdsCapture = false;
    bool m_releasingCapture = false;
    // The last client position reported by a move: the system repeats moves without a change
    // (after a capture ends, a cursor changes, a window appears), which are dropped.
    std::optional<GP::Point> m_lastMove;
    // Wheels with finer steps than a notch turn by fractions of WHEEL_DELTA, kept until a notch is whole.
    int32_t m_wheelRemainder = 0;
    // The first half of a character beyond the basic plane, until its second half comes.
    wchar_t m_highSurrogate = 0;
    bool m_rawInputRegistered = false;
};

}  // namespace Orv::UIA::DETAIL
