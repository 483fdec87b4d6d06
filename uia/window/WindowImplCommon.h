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

// One key press or release as a window system reports it: the evdev code of the physical key, the
// key code the layout gives it (KeyCodes.h), its modifier role and the modifier keys as they were
// before the event.
struct tKeyInput {
    uint32_t evdevCode = 0;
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
    std::string title;
    std::optional<uint32_t> background;   // 0x00RRGGBB
    std::optional<GP::Size> minimumSize;  // client pixels
    std::optional<GP::Size> maximumSize;
};

// The part of every native window that does not depend on the window system: the lifecycle and
// the delivery rule, invalidation and painting, the DPI rules and geometry, and the translation
// of pointer and key input into the layer's events. A window system derives from it, makes the
// native window and feeds its input through the handle* calls.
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
    void handleResized(GP::Size clientPixels, int32_t state);
    // The window was restacked above every other window of the screen.
    void handleRaisedToTop();
    // The session's DPI changed from `previousDpi`: a DPI-aware window keeps its logical client
    // size (so its pixel size follows the new scale), hears eScaleChanged with its new render
    // scale and is repainted whole. The scales of a window that is not DPI aware stay 1.
    void handleDpiChanged(int32_t previousDpi);

    // ---- WindowImpl --------------------------------------------------------------------------
    bool updateLayered(const Picture& picture) override;
    void setTitle(std::string_view title) override;
    void setIcon(const GP::ResourceModule& module, int32_t iconId) override;
    void setCursor(CursorHandle cursor) override;
    void restoreCursor() override;
    void destroy() override;
    void zoom() override;
    bool isNormal() const override { return !isMaximized() && !isMinimized(); }
    bool isZoomed() override;
    void invalidate() override;
    void invalidateRect(const GP::Rect& logical) override;
    void invalidateRegion(const GP::Region& logical) override;
    void updateNow() override;
    GP::Rect rect(uint32_t flags) const override;
    void setRect(const GP::Rect& rect, uint32_t flags) override;
    GP::Point position(uint32_t flags) const override;
    void setPosition(GP::Point position, uint32_t flags) override;
    GP::Size size(uint32_t flags) const override;
    void setSize(GP::Size size, uint32_t flags) override;
    float renderScale() const override;
    float dpiScale() const override;
    int32_t dpi() const override;
    bool isDpiAware() const override { return m_dpiAware; }
    GP::Rect clientRectToScreen(const GP::Rect& logical) const override;
    GP::Point clientPointToScreen(GP::Point logical) const override;
    GP::Point screenPointToClient(GP::Point pixels) const override;
    void focusRoot() override { focus(); }
    void beginRelativeMouse() override;
    void endRelativeMouse() override;
    bool grabInput(bool grab) override;
    void setCursorPosition(GP::Point screenPixels) override;
    void setModified(bool modified) override;
    bool sendEvent(uint32_t type, void* data, bool forward) override;
    void beginDispatch() override { ++m_reentrancy; }
    void endDispatch() override;
    void ownerDeleted() override;

    bool isMouseCaptured() const { return m_mouseCaptured; }
    bool isInputGrabbed() const { return m_inputGrabbed; }
    bool isRelativeMouse() const { return m_relativeMouse; }
    bool isLayered() const { return m_layered; }
    CursorHandle activeCursor() const { return m_customCursorActive ? m_customCursor : 0; }
    const std::string& title() const { return m_title; }

protected:
    // ---- what a window system provides --------------------------------------------------------
    virtual bool nativeCreate(const tNativeWindowPlan& plan) = 0;
    // Destroys the native window silently; no event follows.
    virtual void nativeDestroy() = 0;
    virtual void nativeSetTitle(const std::string& title) = 0;
    virtual void nativeSetIcon(const Picture& icon) = 0;
    virtual void nativeApplyCursor(CursorHandle cursor) = 0;
    // Holds or lets go of the pointer for the relative mode.
    virtual void nativeGrabPointer(bool grab) = 0;
    // Takes (true when both are held) or lets go of the pointer and the keyboard for this window.
    virtual bool nativeGrabInput(bool grab) = 0;
    virtual void nativeSelectRawMotion(bool select) = 0;
    virtual void nativeWarpPointer(GP::Point screenPixels) = 0;
    // Shows premultiplied pixels on a layered window, taking their size.
    virtual void nativePutLayered(const Picture& premultiplied) = 0;
    // Screen pixels.
    virtual GP::Rect nativeFrameRect() const = 0;
    virtual GP::Rect nativeClientRect() const = 0;
    // The client size alone, which window systems know without asking the server.
    virtual GP::Size nativeClientSize() const = 0;
    virtual void nativeMoveResize(std::optional<GP::Point> framePosition, std::optional<GP::Size> clientSize) = 0;
    // The window has been resized by the program; a fixed-size window's limits follow.
    virtual void nativeUpdateSizeLimits(const tNativeWindowPlan& plan) = 0;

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
    std::set<uint32_t> m_keysDown;
    bool m_capsLockAfterPress = false;
};

}  // namespace DETAIL
}  // namespace Orv::UIA
