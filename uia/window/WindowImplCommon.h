#pragma once

#include "gp/geometry/Region.h"
#include "uia/input/InputEvents.h"
#include "uia/input/Modifiers.h"
#include "uia/picture/Picture.h"
#include "uia/window/BlitTarget.h"
#include "uia/window/DeviceContextImpl.h"
#include "uia/window/WindowCreationParams.h"
#include "uia/window/WindowImpl.h"

#include <optional>
#include <set>
#include <string>

namespace Orv::UIA {

class WindowBase;

namespace DETAIL {

// What a window system reports about the pointer with each event: the position in client pixels
// and in screen pixels, the modifier keys, and the event time in milliseconds.
struct tPointerInput {
    int32_t x = 0;
    int32_t y = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    tModifierKeys modifiers;
    uint32_t time = 0;
};

// What a key does to the modifier state.
enum class eModifierRole { eNone, eShift, eCtrl, eAlt, eWindows, eCapsLock };

// One key press or release as a window system reports it: the scan code of the physical key
// (ScanCodeTable's form: the set-1 make code, with ScanCodeTable::kExtended for the keys sent after
// the E0 prefix; kNoScanCode for a key without one), the key code the layout gives it
// (KeyCodes.h), its modifier role and the modifier keys as they were before the event.
struct tKeyInput {
    uint16_t scanCode = 0;
    uint32_t keyCode = 0;
    eModifierRole role = eModifierRole::eNone;
    tModifierKeys modifiersBefore;
    bool press = true;
};

// The native window as the window systems make it from the creation parameters.
struct tNativeWindowPlan {
    GP::Size clientSize;
    std::optional<GP::Point> framePosition;
    bool fixedSize = false;
    bool frameless = false;
    bool layered = false;
    bool acceptsDrops = false;
    bool popupMenu = false;
    // Items the window system adds to the window's own menu where it has one (Win32's system menu).
    bool zoomMenuItem = false;
    bool toolbarMenuItem = false;
    std::string title;
    std::optional<uint32_t> background;   // 0x00RRGGBB
    std::optional<GP::Size> minimumSize;  // client pixels
    std::optional<GP::Size> maximumSize;
};

// The part of every native window that does not depend on the window system: the lifecycle and
// the delivery rule, invalidation and painting, the DPI rules and geometry, the window's state
// (maximised, minimised, full screen), and the translation of pointer and key input into the
// layer's events. It implements every WindowImpl operation; a window system derives from it,
// provides the native* duties below and feeds its input and notifications through the handle*
// calls.
class WindowImplCommon : public WindowImpl, public BlitTarget {
public:
    static constexpr GP::Size kDefaultClientSize{640, 480};
    // Two presses count as a double click within this many pixels of each other either way.
    static constexpr int32_t kDoubleClickDistance = 2;
    // The pointer is put back to the screen's centre when it comes this close to an edge.
    static constexpr int32_t kWarpEdge = 2;

    explicit WindowImplCommon(WindowBase& owner);
    ~WindowImplCommon() override;
    WindowImplCommon(const WindowImplCommon&) = delete;
    WindowImplCommon& operator=(const WindowImplCommon&) = delete;

    // Makes the native window; false (and no native window) when the parent is gone or the window
    // system refuses.
    bool create(const WindowCreationParams& params);
    bool hasNativeWindow() const { return m_nativeAlive; }
    WindowBase* owner() const { return m_owner; }

    // The window that owns the input while a modal message box runs; input and close requests for
    // other windows are dropped meanwhile.
    static WindowImplCommon* modalWindow();
    static void setModalWindow(WindowImplCommon* window);

    // Painting: the loop asks whether something is invalid and has it painted.
    bool needsPaint() const;
    void paint();
    const GP::Region& invalidPixels() const { return m_invalid; }

    // ---- input and notifications from the window system -------------------------------------
    void handleButton(int32_t button, bool press, const tPointerInput& input);
    void handleMotion(const tPointerInput& input);
    void handlePointerLeft(const tPointerInput& input);
    // notches > 0 away from the user.
    void handleWheel(int32_t notches, const tPointerInput& input);
    void handleRawMotion(double dx, double dy, const tModifierKeys& modifiers);
    // The pointer was taken away: from under a press, or from this window's input grab.
    void handleCaptureBroken();
    // A point of the client area in pixels, in logical (96-DPI) units.
    GP::Point clientPointToLogical(GP::Point pixels) const { return {toLogical(pixels.x), toLogical(pixels.y)}; }
    void handleKey(const tKeyInput& input);
    // Typed text; control characters are dropped, and so is text typed with Alt (without Ctrl),
    // which is a shortcut rather than typing.
    void handleText(std::string_view utf8, const tModifierKeys& modifiers);
    void handleDeadCharacter(std::string_view utf8);
    void handleFocus(bool gained);
    // The window manager's close button, or Alt+F4.
    void handleCloseRequest();
    void handleExposed(const GP::Rect& clientPixels);
    // The client area has a new size: eResized, with eMaximized while the window is maximised.
    void handleResized(GP::Size clientPixels);
    // The window was maximised, minimised or given its normal state back (a minimised window may
    // stay maximised underneath): eResized with the new state, minimised before maximised, when it
    // changed.
    void handleStateChanged(bool maximized, bool minimized);
    // The window was restacked above every other window of the screen.
    void handleRaisedToTop();
    // The session's DPI changed from `previousDpi`: a DPI-aware window keeps its logical client
    // size (so its pixel size follows the new scale), hears eScaleChanged with its new render
    // scale and is repainted whole. The scales of a window that is not DPI aware stay 1.
    void handleDpiChanged(int32_t previousDpi);

    // ---- WindowImpl --------------------------------------------------------------------------
    bool updateLayered(const Picture& picture) final;
    bool isVisible() const final;
    void setTitle(std::string_view title) final;
    void setIcon(const GP::ResourceModule& module, int32_t iconId) final;
    void setCursor(CursorHandle cursor) final;
    void restoreCursor() final;
    void show(bool visible) final;
    void raise() final;
    void destroy() final;
    void maximize() final;
    void minimize() final;
    void restore() final;
    void zoom() final;
    bool isMaximized() const final { return m_maximized; }
    bool isMinimized() const final { return m_minimized; }
    bool isNormal() const final { return !m_maximized && !m_minimized; }
    bool isZoomed() final;
    void invalidate() final;
    void invalidateRect(const GP::Rect& logical) final;
    void invalidateRegion(const GP::Region& logical) final;
    void updateNow() final;
    GP::Rect rect(uint32_t flags) const final;
    void setRect(const GP::Rect& rect, uint32_t flags) final;
    GP::Point position(uint32_t flags) const final;
    void setPosition(GP::Point position, uint32_t flags) final;
    GP::Size size(uint32_t flags) const final;
    void setSize(GP::Size size, uint32_t flags) final;
    float renderScale() const final;
    float dpiScale() const final;
    int32_t dpi() const final;
    bool isDpiAware() const final { return m_dpiAware; }
    // True when the window covers its monitor (at once, or once the window manager has done it);
    // false when the native window is gone or this kind of window cannot.
    bool enterFullScreen() final;
    bool isFullScreen() const final { return m_fullScreen; }
    void exitFullScreen() final;
    GP::Rect clientRectToScreen(const GP::Rect& logical) const final;
    GP::Point clientPointToScreen(GP::Point logical) const final;
    GP::Point screenPointToClient(GP::Point pixels) const final;
    void focus() final;
    void focusRoot() final { focus(); }
    void beginRelativeMouse() final;
    void endRelativeMouse() final;
    bool grabInput(bool grab) final;
    void setCursorPosition(GP::Point screenPixels) final;
    void setModified(bool modified) final;
    bool sendEvent(uint32_t type, void* data, bool forward) final;
    uintptr_t nativeHandle() const final { return nativeId(); }
    void beginDispatch() final { ++m_reentrancy; }
    void endDispatch() final;
    void ownerDeleted() final;

    // ---- BlitTarget --------------------------------------------------------------------------
    void blitPixels(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) final;

    bool isMouseCaptured() const { return m_mouseCaptured; }
    bool isInputGrabbed() const { return m_inputGrabbed; }
    bool isRelativeMouse() const { return m_relativeMouse; }
    bool isLayered() const { return m_layered; }
    CursorHandle activeCursor() const { return m_customCursorActive ? m_customCursor : 0; }
    const std::string& title() const { return m_title; }

protected:
    // ---- what a window system provides --------------------------------------------------------
    // One line of contract each. They are called only while the native window exists unless the
    // line says otherwise; pixels are physical, rectangles in screen coordinates. What the system
    // tells in return comes through the handle* calls above.

    // The native window.
    // Makes the native window from the plan; false, and no window, when the system refuses.
    virtual bool nativeCreate(const tNativeWindowPlan& plan) = 0;
    // Destroys the native window silently: no event follows.
    virtual void nativeDestroy() = 0;
    // The system's id of the native window (an X window, an HWND), 0 when there is none; at any time.
    virtual uintptr_t nativeId() const = 0;

    // Title, icon and cursor.
    // Shows the title, the modified marker already added.
    virtual void nativeSetTitle(const std::string& title) = 0;
    // Shows the icon (a picture of its own size) in the frame and the task list.
    virtual void nativeSetIcon(const Picture& icon) = 0;
    // Shows the cursor over the client area; 0 for the system's default.
    virtual void nativeApplyCursor(CursorHandle cursor) = 0;

    // Showing, stacking and the window's state.
    // Shows without activating, or hides; a request for the state the window is in does nothing.
    virtual void nativeShow(bool visible) = 0;
    // Whether the window is on the screen: shown, and where the system says so not minimised.
    virtual bool nativeIsVisible() const = 0;
    // Brings the window to the top of the stacking order.
    virtual void nativeRaise() = 0;
    // Gives the window the keyboard focus (once it can take it); handleFocus reports it.
    virtual void nativeFocus() = 0;
    // Asks for the maximised state; handleStateChanged reports it, at once or later.
    virtual void nativeMaximize() = 0;
    // Asks for the minimised state; handleStateChanged reports it, at once or later.
    virtual void nativeMinimize() = 0;
    // Asks for the normal state back; handleStateChanged reports it, at once or later.
    virtual void nativeRestore() = 0;
    // Covers the monitor (true) or gives the window its place back; false when it cannot cover it.
    virtual bool nativeSetFullScreen(bool fullScreen) = 0;

    // Geometry.
    // The frame's rectangle, decorations included (the client's when the system tells none).
    virtual GP::Rect nativeFrameRect() const = 0;
    // The client area's rectangle.
    virtual GP::Rect nativeClientRect() const = 0;
    // The client size alone, known without asking the server; at any time.
    virtual GP::Size nativeClientSize() const = 0;
    // Moves the frame's top-left corner and/or sizes the client area, a size nativeClientSize tells at once.
    virtual void nativeMoveResize(std::optional<GP::Point> framePosition, std::optional<GP::Size> clientSize) = 0;
    // Applies the plan's size limits again (a fixed-size window resized, the DPI changed).
    virtual void nativeUpdateSizeLimits(const tNativeWindowPlan& plan) = 0;

    // Pixels.
    // Copies `source` (pixels of the picture) unscaled to (x, y) of the client area.
    virtual void nativeBlit(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) = 0;
    // Shows premultiplied pixels on a layered window, which takes their size.
    virtual void nativePutLayered(const Picture& premultiplied) = 0;

    // Pointer and keyboard.
    // Holds or lets go of the pointer for the relative mode; letting go also once the window is gone.
    virtual void nativeGrabPointer(bool grab) = 0;
    // Takes (true when both are held) or lets go of pointer and keyboard; letting go also once gone.
    virtual bool nativeGrabInput(bool grab) = 0;
    // Reports raw motion through handleRawMotion, or stops; stopping also once the window is gone.
    virtual void nativeSelectRawMotion(bool select) = 0;
    // Moves the system pointer to a point of the screen.
    virtual void nativeWarpPointer(GP::Point screenPixels) = 0;

    const tNativeWindowPlan& plan() const { return m_plan; }
    // The pixel rectangle of the client area relative to itself.
    GP::Rect clientBounds() const;
    int32_t toPixels(int32_t logical) const;
    int32_t toLogical(int32_t pixels) const;

private:
    // Runs `step` as a dispatch for this window; a window gone meanwhile is handed to the loop.
    template <class Step>
    void dispatch(Step&& step);
    bool inputBlocked() const;
    // Marks the native window gone; the implementation goes once no dispatch runs.
    void nativeWindowGone();
    void deleteWhenIdle();
    tNativeWindowPlan planFor(const WindowCreationParams& params);
    void askSizeLimits(tNativeWindowPlan& plan);
    void reportResized(GP::Size clientPixels, int32_t state);
    void checkModifiers(uint32_t modifiers);
    uint32_t modifiersAfter(const tKeyInput& input);
    // The payload of a pointer event at the input's position, in logical units.
    MouseEventData mouseData(const tPointerInput& input, bool withWarp) const;
    void applyCursorWarp(const tPointerInput& input);
    int32_t clickKind(int32_t button, const tPointerInput& input);
    void refreshTitle();

    WindowBase* m_owner;
    bool m_ownerDeletedWithNative = false;
    int32_t m_reentrancy = 0;
    bool m_nativeAlive = false;
    bool m_deletionPending = false;
    bool m_handedToLoop = false;
    bool m_layered = false;
    bool m_highResolution = false;
    bool m_dpiAware = false;
    bool m_wholeNumberScale = false;
    int32_t m_fixedScale = 0;
    tNativeWindowPlan m_plan;
    bool m_maximized = false;
    bool m_minimized = false;
    bool m_fullScreen = false;

    std::string m_title;
    bool m_modified = false;
    bool m_customCursorActive = false;
    CursorHandle m_customCursor = 0;

    DeviceContextImpl m_deviceContext;
    GP::Region m_invalid;

    bool m_mouseCaptured = false;
    bool m_relativeMouse = false;
    bool m_inputGrabbed = false;
    bool m_mouseInside = false;
    GP::Point m_lastMouse;
    GP::Point m_warp;
    bool m_active = false;
    struct tLastPress {
        int32_t button = 0;
        uint32_t time = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    std::optional<tLastPress> m_lastPress;

    uint32_t m_lastModifiers = 0;
    // Scan codes of the keys down, to tell a first press from a repeat.
    std::set<uint16_t> m_keysDown;
    bool m_capsLockAfterPress = false;
};

}  // namespace DETAIL
}  // namespace Orv::UIA
