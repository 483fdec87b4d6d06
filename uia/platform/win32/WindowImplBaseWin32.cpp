#include "uia/platform/win32/WindowImplBaseWin32.h"

#include "gp/text/Utf16Text.h"
#include "gp/text/Utf8.h"
#include "uia/input/InputEvents.h"
#include "uia/platform/win32/KeyTranslatorWin32.h"
#include "uia/platform/win32/LayeredPicturesWin32.h"
#include "uia/platform/win32/WindowSystemWin32.h"
#include "uia/window/DispatchGuard.h"

#include <cmath>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

// The window whose CreateWindowExW runs: its first message binds it. UI thread only.
WindowImplBaseWin32* g_creating = nullptr;

// Raw input: the generic desktop page's mouse.
constexpr USHORT kGenericDesktopPage = 0x01;
constexpr USHORT kMouseUsage = 0x02;
// What the system's pointer speed (1-20, 10 by default) does to a raw move, as the pointer
// itself would go: speed^1.747 x 0.019, about 1 at the default speed.
constexpr double kSpeedExponent = 1.747;
constexpr double kSpeedFactor = 0.019;
constexpr int kDefaultPointerSpeed = 10;
constexpr WPARAM kButtonsHeld = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
constexpr WPARAM kLastCodePoint = 0x10FFFF;
constexpr WPARAM kFirstSurrogate = 0xD800;
constexpr WPARAM kLastSurrogate = 0xDFFF;
// The DPIs a monitor can have.
constexpr WORD kLowestDpi = 48;
constexpr WORD kHighestDpi = 960;

GP::Rect rectFrom(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
RECT rectOf(const GP::Rect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

HCURSOR arrowCursor() { return ::LoadCursorW(nullptr, reinterpret_cast<const wchar_t*>(IDC_ARROW)); }

double pointerSpeedFactor() {
    int speed = kDefaultPointerSpeed;
    if (!::SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &speed, 0)) speed = kDefaultPointerSpeed;
    return std::pow(static_cast<double>(speed), kSpeedExponent) * kSpeedFactor;
}

std::string utf8Of(uint32_t codePoint) {
    std::string text;
    GP::Utf8::append(text, codePoint);
    return text;
}

}  // namespace

WindowImplBaseWin32::WindowImplBaseWin32(WindowBase& owner, WindowSystemWin32& system)
    : WindowImplCommon(owner), m_system(system) {}

WindowImplBaseWin32::~WindowImplBaseWin32() {
    endCreation();
    destroySilently();
}

// ---- binding ----------------------------------------------------------------------------------

WindowImplBaseWin32* WindowImplBaseWin32::fromHandle(HWND window) {
    // Only windows of our classes carry an implementation in their user data.
    if (window == nullptr || reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC)) != windowProcedure) {
        return nullptr;
    }
    return reinterpret_cast<WindowImplBaseWin32*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK WindowImplBaseWin32::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowImplBaseWin32* impl = fromHandle(window);
    if (impl == nullptr) {
        // The first message of a window being made binds it (WM_GETMINMAXINFO comes before
        // WM_NCCREATE); a window of ours already unbound, going, stays with the default handling.
        const bool creationMessage = message == WM_GETMINMAXINFO || message == WM_NCCREATE;
        if (g_creating == nullptr || !creationMessage) return ::DefWindowProcW(window, message, wParam, lParam);
        impl = std::exchange(g_creating, nullptr);
        impl->bind(window);
    }
    if (impl->m_hwnd != window) return ::DefWindowProcW(window, message, wParam, lParam);
    // The message is one dispatch: a window destroyed by it goes only when it is over.
    DispatchGuard guard(impl);
    LRESULT result = 0;
    if (impl->handleMessage(message, wParam, lParam, result)) return result;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void WindowImplBaseWin32::beginCreation() { g_creating = this; }

void WindowImplBaseWin32::endCreation() {
    if (g_creating == this) g_creating = nullptr;
}

void WindowImplBaseWin32::bind(HWND window) {
    m_hwnd = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void WindowImplBaseWin32::unbind() {
    if (m_hwnd == nullptr) return;
    ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    nativeSelectRawMotion(false);
    if (m_holdsCapture && ::GetCapture() == m_hwnd) releaseCapture();
    m_holdsCapture = false;
    m_system.windowGone(*this);
    m_hwnd = nullptr;
}

// The window procedure sees nothing of the window's end: the binding goes first.
void WindowImplBaseWin32::destroySilently() {
    HWND window = m_hwnd;
    if (window == nullptr) return;
    unbind();
    if (!m_destroyedBySystem) ::DestroyWindow(window);
}

UINT WindowImplBaseWin32::frameDpi() const {
    if (!isDpiAware()) return USER_DEFAULT_SCREEN_DPI;
    return m_hwnd != nullptr ? ::GetDpiForWindow(m_hwnd) : static_cast<UINT>(m_system.dpi());
}

// ---- messages ---------------------------------------------------------------------------------

bool WindowImplBaseWin32::handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (handleInputMessage(message, wParam, lParam, result)) return true;
    if (handleStructureMessage(message, wParam, lParam, result)) return true;
    switch (message) {
    case WM_NCCREATE:
        // Per-monitor v1 windows scale their frame only when asked; v2 ones do it anyway.
        if (isDpiAware()) ::EnableNonClientDpiScaling(m_hwnd);
        return false;
    case WM_CLOSE:
        handleCloseRequest();
        result = 0;
        return true;
    case WM_DESTROY:
        // Not ours: the window went with its owner. The layer hears it as a destroy.
        m_destroyedBySystem = true;
        destroy();
        return false;
    case WM_NCDESTROY: unbind(); return false;
    case WM_PAINT:
        handlePaintMessage();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        // The back buffer covers the client area; only a window with a colour of its own fills it.
        if (plan().background && !isLayered()) {
            const uint32_t colour = *plan().background;
            HBRUSH brush = ::CreateSolidBrush(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
            RECT clip{};
            ::GetClipBox(reinterpret_cast<HDC>(wParam), &clip);
            ::FillRect(reinterpret_cast<HDC>(wParam), &clip, brush);
            ::DeleteObject(brush);
        }
        result = 1;
        return true;
    case WM_SETCURSOR:
        if (LOWORD(lParam) != HTCLIENT) return false;
        ::SetCursor(m_cursor != nullptr ? m_cursor : arrowCursor());
        result = TRUE;
        return true;
    case WM_MOUSEACTIVATE:
        if (!plan().popupMenu) return false;
        result = MA_NOACTIVATE;
        return true;
    case WM_GETDLGCODE: result = DLGC_WANTALLKEYS; return true;
    case WM_DPICHANGED:
        // The system sends it on this thread, while it moves the window. Another program's message
        // would carry a rectangle that is no pointer here, and a DPI nobody set: it is left alone.
        if (::InSendMessage() || HIWORD(wParam) < kLowestDpi || HIWORD(wParam) > kHighestDpi) return false;
        m_system.windowDpiChanged(*this, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        result = 0;
        return true;
    case kCheckDpiMessage:
        m_system.windowDpiChanged(*this, static_cast<int32_t>(::GetDpiForWindow(m_hwnd)), std::nullopt);
        result = 0;
        return true;
    case WM_DISPLAYCHANGE: m_system.noteScreensChanged(); return false;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA) m_system.noteScreensChanged();
        return false;
    case WM_INPUTLANGCHANGE: m_system.keyTranslator().rebuild(); return false;
    case WM_WINDOWPOSCHANGED: {
        // The default handling sends WM_SIZE and WM_MOVE; a restack to the top of a window already
        // on the screen is a raise.
        result = ::DefWindowProcW(m_hwnd, message, wParam, lParam);
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        const bool restacked = !(position->flags & SWP_NOZORDER) && !(position->flags & SWP_SHOWWINDOW);
        if (restacked && position->hwndInsertAfter == HWND_TOP && hasNativeWindow() && ::IsWindowVisible(m_hwnd)) {
            handleRaisedToTop();
        }
        return true;
    }
    default: return false;
    }
}

bool WindowImplBaseWin32::handleInputMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Every key is the window's: the system's own handling of Alt (the menu mode) and F10 would
        // hold the loop in a modal loop of its own, and Alt+F4 closes the window through the layer.
        handleKeyMessage(wParam, lParam, true);
        return true;
    case WM_KEYUP:
    case WM_SYSKEYUP: handleKeyMessage(wParam, lParam, false); return true;
    case WM_CHAR: handleCharacter(static_cast<wchar_t>(wParam)); return true;
    case WM_UNICHAR:
        // Answering TRUE to UNICODE_NOCHAR tells the sender that whole characters are welcome.
        if (wParam == UNICODE_NOCHAR) {
            result = TRUE;
            return true;
        }
        // Any program may send it: only a character of Unicode's range counts.
        if (wParam <= kLastCodePoint && !(wParam >= kFirstSurrogate && wParam <= kLastSurrogate)) {
            handleText(utf8Of(static_cast<uint32_t>(wParam)), KeyTranslatorWin32::modifiersNow());
        }
        return true;
    case WM_DEADCHAR:
        if (wParam != 0) handleDeadCharacter(utf8Of(static_cast<uint32_t>(wParam)));
        return false;
    case WM_SYSCHAR:
        // Alt with a key is a shortcut, not typing; Alt+Space still opens the window's menu.
        return wParam != VK_SPACE;
    case WM_SETFOCUS: handleFocus(true); return false;
    case WM_KILLFOCUS: handleFocus(false); return false;
    case WM_MOUSEMOVE: handleMouseMove(lParam); return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: handleMouseButton(MouseEventData::eLeft, true, wParam, lParam); return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: handleMouseButton(MouseEventData::eRight, true, wParam, lParam); return true;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: handleMouseButton(MouseEventData::eMiddle, true, wParam, lParam); return true;
    case WM_LBUTTONUP: handleMouseButton(MouseEventData::eLeft, false, wParam, lParam); return true;
    case WM_RBUTTONUP: handleMouseButton(MouseEventData::eRight, false, wParam, lParam); return true;
    case WM_MBUTTONUP: handleMouseButton(MouseEventData::eMiddle, false, wParam, lParam); return true;
    case WM_MOUSEWHEEL: handleMouseWheel(wParam, lParam); return true;
    case WM_MOUSELEAVE: handleMouseLeave(); return true;
    case WM_INPUT:
        // The system frees what it keeps of the input in the default handling.
        if (GET_RAWINPUT_CODE_WPARAM(wParam) == RIM_INPUT) handleRawInput(lParam);
        return false;
    case WM_CAPTURECHANGED: {
        const bool lost = m_holdsCapture && !m_releasingCapture;
        m_holdsCapture = false;
        if (lost) {
            if (m_system.inputGrab() == this) m_system.setInputGrab(nullptr);
            handleCaptureBroken();
        }
        return true;
    }
    case WM_CANCELMODE:
        if (m_holdsCapture) releaseCapture();
        if (m_system.inputGrab() == this) m_system.setInputGrab(nullptr);
        handleCaptureBroken();
        return false;
    default: return false;
    }
}

// ---- keyboard ---------------------------------------------------------------------------------

void WindowImplBaseWin32::handleKeyMessage(WPARAM virtualKey, LPARAM flags, bool press) {
    // Text that SendInput types as characters comes as keys without a key; only its WM_CHAR counts.
    if (virtualKey == VK_PACKET) return;
    // While a window holds the input, the keys typed in the focused window are its.
    WindowImplBaseWin32* target = m_system.inputGrab() != nullptr ? m_system.inputGrab() : this;
    DispatchGuard guard(target);
    target->handleKey(m_system.keyTranslator().translate(virtualKey, flags, press));
}

void WindowImplBaseWin32::handleCharacter(wchar_t unit) {
    if (IS_HIGH_SURROGATE(unit)) {
        m_highSurrogate = unit;
        return;
    }
    std::u16string text;
    if (IS_LOW_SURROGATE(unit)) {
        // A second half without its first is no character.
        if (m_highSurrogate == 0) return;
        text = {static_cast<char16_t>(m_highSurrogate), static_cast<char16_t>(unit)};
    } else {
        text = {static_cast<char16_t>(unit)};
    }
    m_highSurrogate = 0;
    WindowImplBaseWin32* target = m_system.inputGrab() != nullptr ? m_system.inputGrab() : this;
    DispatchGuard guard(target);
    target->handleText(GP::Utf16Text::toUtf8(text), KeyTranslatorWin32::modifiersNow());
}

// ---- pointer ----------------------------------------------------------------------------------

GP::Point WindowImplBaseWin32::clientPointOf(LPARAM lParam) const {
    // Signed halves: a captured pointer left or above the window has negative coordinates.
    return {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

tPointerInput WindowImplBaseWin32::pointerInput(GP::Point client) const {
    tPointerInput input;
    input.x = client.x;
    input.y = client.y;
    POINT screen{client.x, client.y};
    if (m_hwnd != nullptr) ::ClientToScreen(m_hwnd, &screen);
    input.screenX = screen.x;
    input.screenY = screen.y;
    input.modifiers = KeyTranslatorWin32::modifiersNow();
    input.time = static_cast<uint32_t>(::GetMessageTime());
    return input;
}

bool WindowImplBaseWin32::pointerInClient() const {
    POINT cursor{};
    if (m_hwnd == nullptr || !::GetCursorPos(&cursor) || ::WindowFromPoint(cursor) != m_hwnd) return false;
    ::ScreenToClient(m_hwnd, &cursor);
    return clientBounds().contains(cursor.x, cursor.y);
}

void WindowImplBaseWin32::handleMouseMove(LPARAM lParam) {
    // The system tells once when the pointer leaves, and forgets the request when the capture
    // changes hands; it is asked again with each move, which costs nothing while it stands.
    trackLeave();
    const GP::Point client = clientPointOf(lParam);
    if (m_lastMove && *m_lastMove == client) return;
    m_lastMove = client;
    handleMotion(pointerInput(client));
}

void WindowImplBaseWin32::handleMouseButton(int32_t button, bool press, WPARAM wParam, LPARAM lParam) {
    const GP::Point client = clientPointOf(lParam);
    const tPointerInput input = pointerInput(client);
    if (press) {
        // The window keeps the pointer while a button is held, wherever it goes.
        takeCapture();
        handleButton(button, true, input);
        return;
    }
    handleButton(button, false, input);
    // A window that holds the pointer for itself (a popup menu, the relative mode) keeps it.
    if (!hasNativeWindow() || (wParam & kButtonsHeld) != 0 || isInputGrabbed() || isRelativeMouse()) return;
    releaseCapture();
    // Let go outside the window, the pointer has left it; the system's notice of that may or may
    // not come, so the leave is reported here.
    if (!clientBounds().contains(client.x, client.y)) {
        handlePointerLeft(input);
        m_lastMove.reset();
    }
}

void WindowImplBaseWin32::handleMouseWheel(WPARAM wParam, LPARAM lParam) {
    POINT point{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    ::ScreenToClient(m_hwnd, &point);
    m_wheelRemainder += GET_WHEEL_DELTA_WPARAM(wParam);
    const int32_t notches = m_wheelRemainder / WHEEL_DELTA;
    m_wheelRemainder -= notches * WHEEL_DELTA;
    if (notches != 0) handleWheel(notches, pointerInput({point.x, point.y}));
}

void WindowImplBaseWin32::handleMouseLeave() {
    // While a button is held the window keeps the pointer; it leaves when the button is let go.
    if (isMouseCaptured()) return;
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hwnd, &cursor);
    m_lastMove.reset();
    handlePointerLeft(pointerInput({cursor.x, cursor.y}));
}

void WindowImplBaseWin32::handleRawInput(LPARAM lParam) {
    WindowImplBaseWin32* target = m_system.rawInputTarget();
    if (target == nullptr) return;
    RAWINPUT raw{};
    UINT size = sizeof raw;
    // A record larger than a mouse's is not one: it fails here and is left alone.
    if (::GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) ==
        static_cast<UINT>(-1)) {
        return;
    }
    if (raw.header.dwType != RIM_TYPEMOUSE || (raw.data.mouse.usFlags & MOUSE_MOVE_ABSOLUTE) != 0) return;
    if (raw.data.mouse.lLastX == 0 && raw.data.mouse.lLastY == 0) return;
    const double factor = pointerSpeedFactor();
    DispatchGuard guard(target);
    target->handleRawMotion(raw.data.mouse.lLastX * factor, raw.data.mouse.lLastY * factor,
                            KeyTranslatorWin32::modifiersNow());
}

void WindowImplBaseWin32::takeCapture() {
    if (m_hwnd == nullptr) return;
    if (::GetCapture() != m_hwnd) ::SetCapture(m_hwnd);
    m_holdsCapture = ::GetCapture() == m_hwnd;
}

void WindowImplBaseWin32::releaseCapture() {
    if (!m_holdsCapture) return;
    m_releasingCapture = true;
    if (m_hwnd != nullptr && ::GetCapture() == m_hwnd) ::ReleaseCapture();
    m_releasingCapture = false;
    m_holdsCapture = false;
    // The leave request went with the capture; the pointer may have left without a move since.
    if (m_hwnd != nullptr && pointerInClient()) trackLeave();
}

void WindowImplBaseWin32::trackLeave() {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hwnd, 0};
    ::TrackMouseEvent(&track);
}

void WindowImplBaseWin32::nativeGrabPointer(bool grab) {
    if (grab) {
        takeCapture();
    } else {
        releaseCapture();
    }
}

// The pointer through the capture, the keys by the window system's routing: keys typed in any
// window of ours go to this one, which never has the focus itself.
bool WindowImplBaseWin32::nativeGrabInput(bool grab) {
    if (grab && m_hwnd != nullptr) {
        takeCapture();
        if (m_holdsCapture) m_system.setInputGrab(this);
        return m_holdsCapture;
    }
    releaseCapture();
    if (m_system.inputGrab() == this) m_system.setInputGrab(nullptr);
    return false;
}

void WindowImplBaseWin32::nativeSelectRawMotion(bool select) {
    if (select && m_hwnd != nullptr) {
        RAWINPUTDEVICE device{kGenericDesktopPage, kMouseUsage, 0, m_hwnd};
        m_rawInputRegistered = ::RegisterRawInputDevices(&device, 1, sizeof device) != FALSE;
        if (m_rawInputRegistered) m_system.setRawInputTarget(this);
        return;
    }
    if (m_system.rawInputTarget() == this) m_system.setRawInputTarget(nullptr);
    if (m_rawInputRegistered) {
        RAWINPUTDEVICE device{kGenericDesktopPage, kMouseUsage, RIDEV_REMOVE, nullptr};
        ::RegisterRawInputDevices(&device, 1, sizeof device);
        m_rawInputRegistered = false;
    }
}

void WindowImplBaseWin32::nativeWarpPointer(GP::Point screenPixels) { ::SetCursorPos(screenPixels.x, screenPixels.y); }

void WindowImplBaseWin32::nativeApplyCursor(CursorHandle cursor) {
    m_cursor = reinterpret_cast<HCURSOR>(cursor);
    if (m_holdsCapture || pointerInClient()) ::SetCursor(m_cursor != nullptr ? m_cursor : arrowCursor());
}

// ---- painting ---------------------------------------------------------------------------------

void WindowImplBaseWin32::paintThroughSystem() {
    if (!needsPaint()) return;
    const RECT invalid = rectOf(invalidPixels().bounds());
    ::InvalidateRect(m_hwnd, &invalid, FALSE);
    ::UpdateWindow(m_hwnd);
    // A window the system sent no WM_PAINT (nothing of it on the screen) is painted all the same,
    // so that the loop does not come round for it again and again.
    if (needsPaint()) paint();
}

void WindowImplBaseWin32::handlePaintMessage() {
    HWND window = m_hwnd;
    // What the program has invalid joins the system's update region, so that one paint, clipped to
    // that region, covers both.
    if (!invalidPixels().isEmpty()) {
        const RECT invalid = rectOf(invalidPixels().bounds());
        ::InvalidateRect(window, &invalid, FALSE);
    }
    PAINTSTRUCT paintStruct{};
    HDC dc = ::BeginPaint(window, &paintStruct);
    if (dc == nullptr) return;
    handleExposed(rectFrom(paintStruct.rcPaint));
    m_paintDc = dc;
    if (needsPaint()) paint();
    m_paintDc = nullptr;
    ::EndPaint(window, &paintStruct);
}

void WindowImplBaseWin32::nativeBlit(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) {
    if (m_hwnd == nullptr || source.isEmpty()) return;
    HDC dc = m_paintDc != nullptr ? m_paintDc : ::GetDC(m_hwnd);
    if (dc == nullptr) return;
    m_lastBlitInPaint = m_paintDc != nullptr;
    // The rows of the source alone, as a top-down DIB as wide as the picture: the copy then starts
    // at the source's left edge of its first row.
    const BITMAPINFO info = topDownBitmap(picture.width(), source.height());
    ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(source.width()), static_cast<DWORD>(source.height()), source.left,
                        0, 0, static_cast<UINT>(source.height()), picture.row(source.top), &info, DIB_RGB_COLORS);
    if (m_paintDc == nullptr) ::ReleaseDC(m_hwnd, dc);
}

void WindowImplBaseWin32::nativePutLayered(const Picture& premultiplied) {
    if (putLayeredPicture(m_hwnd, premultiplied, nullptr)) m_size = {premultiplied.width(), premultiplied.height()};
}

}  // namespace Orv::UIA::DETAIL
