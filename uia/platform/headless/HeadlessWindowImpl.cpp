/*
 * Stands in for a native window with a picture in memory and a position on an imaginary screen.
 * The native methods change that state and report the consequences through the inherited handlers,
 * while the inject methods turn a caller's input into the same kind of handler calls. Modifiers
 * and event time come from the window system, which its windows share. The pointer is kept in
 * client pixels, and the window position is added when screen coordinates are needed.
 */
#include "uia/platform/headless/HeadlessWindowImpl.h"

#include "uia/input/InputEvents.h"
#include "uia/platform/headless/HeadlessWindowSystem.h"
#include "uia/platform/headless/PngWriter.h"
#include "uia/window/WindowBase.h"

#include <algorithm>
#include <cstring>

namespace Orv::UIA::DETAIL {

namespace {

// Starts at 1 because nativeDestroy() uses 0 for no window. The counter only goes up, so a later
// window does not take over the handle of a destroyed one.
uintptr_t g_nextHandle = 1;

}  // namespace

HeadlessWindowImpl::HeadlessWindowImpl(WindowBase& owner, HeadlessWindowSystem& system)
    : WindowImplCommon(owner), m_system(system) {}

// Gives null when the window has no implementation or one of another kind, so callers must check
// the result.
HeadlessWindowImpl* HeadlessWindowImpl::of(const WindowBase& window) {
    return dynamic_cast<HeadlessWindowImpl*>(window.impl());
}

// The background has to be set before resizeScreen(), which fills the new picture with it.
bool HeadlessWindowImpl::nativeCreate(const tNativeWindowPlan& plan) {
    m_handle = g_nextHandle++;
    m_background = plan.background.value_or(0);
    m_position = plan.framePosition.value_or(GP::Point{});
    m_shownTitle = plan.title;
    resizeScreen(plan.clientSize);
    return true;
}

bool HeadlessWindowImpl::saveAsPng(const std::string& path) const { return PngWriter::save(m_screen, path); }

void HeadlessWindowImpl::resizeScreen(GP::Size size) {
    // An unchanged size keeps what has been painted. Any other size starts again from the
    // background made opaque, so 0x336699 fills as 0xFF336699.
    if (size.width == m_screen.width() && size.height == m_screen.height()) return;
    m_screen.allocate(size.width, size.height, true);
    // A new screen area shows the window's background, as the server fills it, until painted.
    m_screen.fill(0xFF000000u | m_background);
}

GP::Rect HeadlessWindowImpl::nativeClientRect() const {
    return GP::Rect::fromSize(m_position.x, m_position.y, m_screen.width(), m_screen.height());
}

void HeadlessWindowImpl::nativeMoveResize(std::optional<GP::Point> framePosition, std::optional<GP::Size> clientSize) {
    if (framePosition) m_position = *framePosition;
    // A pure move, or a resize to the current size, reports nothing. Otherwise the picture is
    // replaced before the handlers run, so they already find the new size, and the exposure comes
    // last to have it repainted.
    if (clientSize && (clientSize->width != m_screen.width() || clientSize->height != m_screen.height())) {
        resizeScreen(*clientSize);
        handleResized(*clientSize);
        handleExposed(clientBounds());
    }
}

void HeadlessWindowImpl::nativeShow(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    if (visible) handleExposed(clientBounds());
}

// Off-screen the states are exclusive: a minimised window is not maximised underneath.
void HeadlessWindowImpl::changeState(bool maximized, bool minimized) {
    // Asking for the state the window is already in reports nothing.
    if (maximized == isMaximized() && minimized == isMinimized()) return;
    handleStateChanged(maximized, minimized);
    if (!minimized) handleExposed(clientBounds());
}

void HeadlessWindowImpl::nativeMaximize() {
    // Saved only from the normal state. Otherwise maximising and then minimising would overwrite
    // the rectangle with the work area, and restoring could not go back to the original size.
    if (isNormal()) m_normalRect = nativeClientRect();
    const GP::Rect& area = m_system.screens().primary().workArea;
    m_position = {area.left, area.top};
    resizeScreen({area.width(), area.height()});
    changeState(true, false);
}

void HeadlessWindowImpl::nativeMinimize() {
    if (isNormal()) m_normalRect = nativeClientRect();
    changeState(false, true);
}

void HeadlessWindowImpl::nativeRestore() {
    // A window in the normal state may have no saved rectangle, or an old one, and must not be
    // moved to it.
    if (isNormal()) return;
    m_position = {m_normalRect.left, m_normalRect.top};
    resizeScreen({m_normalRect.width(), m_normalRect.height()});
    changeState(false, false);
}

bool HeadlessWindowImpl::nativeSetFullScreen(bool fullScreen) {
    if (fullScreen) {
        m_normalRect = nativeClientRect();
        const GP::Rect& monitor = m_system.screens().primary().monitor;
        nativeMoveResize(GP::Point{monitor.left, monitor.top}, GP::Size{monitor.width(), monitor.height()});
    } else {
        nativeMoveResize(GP::Point{m_normalRect.left, m_normalRect.top},
                         GP::Size{m_normalRect.width(), m_normalRect.height()});
    }
    return true;
}

void HeadlessWindowImpl::nativeSetIcon(const Picture& icon) {
    // The pixels are copied, so the caller's picture need not outlive the call. When allocation
    // fails nothing is copied.
    if (m_icon.allocate(icon.width(), icon.height(), true)) {
        std::memcpy(m_icon.pixels(), icon.pixels(), static_cast<size_t>(icon.width()) * icon.height() * 4);
    }
}

void HeadlessWindowImpl::nativeWarpPointer(GP::Point screenPixels) {
    m_warpedPointer = screenPixels;
    // Converts to client pixels: for a window at (100, 50), a warp to (130, 80) puts the pointer
    // at (30, 30). No motion is reported.
    m_pointer = {screenPixels.x - m_position.x, screenPixels.y - m_position.y};
}

void HeadlessWindowImpl::nativeBlit(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) {
    // Clips only against the screen; the source rectangle must lie within the picture. With x =
    // -10 and source.left = 0, target.left becomes 0 and copying starts at source column 10.
    GP::Rect target = GP::Rect::fromSize(x, y, source.width(), source.height()).intersected(m_screen.bounds());
    for (int32_t row = target.top; row < target.bottom; ++row) {
        const uint32_t* from = picture.row(source.top + row - y) + (source.left + target.left - x);
        std::memcpy(m_screen.row(row) + target.left, from, static_cast<size_t>(target.width()) * 4);
    }
}

void HeadlessWindowImpl::nativePutLayered(const Picture& premultiplied) {
    // Sized first, so that the blit covers the whole picture without clipping.
    resizeScreen({premultiplied.width(), premultiplied.height()});
    nativeBlit(premultiplied, premultiplied.bounds(), 0, 0);
}

// ---- injected input ----------------------------------------------------------------------------

tPointerInput HeadlessWindowImpl::pointerInput() {
    // Every call moves the event time on by one, so build the input once per event.
    tPointerInput input;
    input.x = m_pointer.x;
    input.y = m_pointer.y;
    input.screenX = m_position.x + m_pointer.x;
    input.screenY = m_position.y + m_pointer.y;
    input.modifiers = m_system.keyboard().modifiers();
    input.time = m_system.nextEventTime();
    return input;
}

// Each injection is one dispatch, as one X event is: a window destroyed by it goes only when the
// injection is over, so the calls after the first may still look at it.
void HeadlessWindowImpl::injectKey(uint16_t scanCode, bool press) {
    // The keyboard has already moved on when the handlers run; the state before the key travels in
    // the result.
    HeadlessKeyboard::tKeyResult result = m_system.keyboard().key(scanCode, press);
    m_system.nextEventTime();
    beginDispatch();
    handleKey(result.input);
    // The key handler may have destroyed the window, and then the text is dropped.
    if (!result.text.empty() && hasNativeWindow()) handleText(result.text, result.modifiersForText);
    endDispatch();
}

void HeadlessWindowImpl::injectPointerMove(int32_t x, int32_t y) {
    m_pointer = {x, y};
    bool inside = clientBounds().contains(x, y);
    // While a button is held the window has the pointer to itself, inside or not.
    if (inside || m_buttonsDown != 0) {
        m_pointerInside = inside;
        handleMotion(pointerInput());
    } else if (m_pointerInside) {
        // Cleared so that further moves outside do not report leaving again.
        m_pointerInside = false;
        handlePointerLeft(pointerInput());
    }
}

// With a button held this arrives as a motion to (-1, -1), and the leave follows when the last
// button is released.
void HeadlessWindowImpl::injectPointerLeave() { injectPointerMove(-1, -1); }

void HeadlessWindowImpl::injectButton(uint32_t xButton, bool press) {
    if (xButton == 4 || xButton == 5) {
        // A wheel step is complete on the press, so the release is ignored and neither touches the
        // held buttons.
        if (press) handleWheel(xButton == 4 ? 1 : -1, pointerInput());
        return;
    }
    int32_t button = xButton == 1   ? MouseEventData::eLeft
                     : xButton == 2 ? MouseEventData::eMiddle
                     : xButton == 3 ? MouseEventData::eRight
                                    : 0;
    if (button == 0) return;
    // One bit for each X button number: left is 2, middle 4, right 8.
    uint32_t bit = 1u << xButton;
    m_buttonsDown = press ? (m_buttonsDown | bit) : (m_buttonsDown & ~bit);
    beginDispatch();
    handleButton(button, press, pointerInput());
    // Let go outside the window, the pointer is found to have left it.
    if (!press && m_buttonsDown == 0 && !clientBounds().contains(m_pointer.x, m_pointer.y) && hasNativeWindow()) {
        // Keeps the next move outside from reporting a second leave.
        m_pointerInside = false;
        handlePointerLeft(pointerInput());
    }
    endDispatch();
}

void HeadlessWindowImpl::injectRawMotion(double dx, double dy) {
    m_system.nextEventTime();
    handleRawMotion(dx, dy, m_system.keyboard().modifiers());
}

void HeadlessWindowImpl::injectCloseButton() { handleCloseRequest(); }

void HeadlessWindowImpl::injectFocus(bool gained) { handleFocus(gained); }

void HeadlessWindowImpl::injectPointerTaken() {
    // Forgets the held buttons first, so later moves outside the window no longer count as part of
    // a drag.
    m_buttonsDown = 0;
    handleCaptureBroken();
}

}  // namespace Orv::UIA::DETAIL
