#include "uia/platform/win32/WindowImplWin32.h"

#include "gp/text/WideText.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/picture/Picture.h"
#include "uia/platform/win32/DpiAwarenessWin32.h"
#include "uia/platform/win32/WindowSystemWin32.h"
#include "uia/window/StandaloneWindow.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

// Framed windows: a caption with the window menu and the minimise box; a window that can be sized
// also has the sizing border and the maximise box.
constexpr DWORD kFixedFrameStyle = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kSizableFrameStyle = kFixedFrameStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;
// A popup menu is never activated, stays above the other windows and is not in the task bar.
constexpr DWORD kPopupMenuExtendedStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
constexpr int kBitsPerPixel = 32;

GP::Rect rectFrom(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// An icon with the picture's alpha: a 32-bit colour bitmap and an empty mask.
HICON iconFrom(const Picture& picture) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP mask = ::CreateBitmap(picture.width(), picture.height(), 1, 1, nullptr);
    HICON icon = nullptr;
    if (colour != nullptr && mask != nullptr && bits != nullptr) {
        ::GdiFlush();
        std::memcpy(bits, picture.pixels(), static_cast<size_t>(picture.width()) * picture.height() * 4);
        ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
        icon = ::CreateIconIndirect(&iconInfo);
    }
    if (colour != nullptr) ::DeleteObject(colour);
    if (mask != nullptr) ::DeleteObject(mask);
    return icon;
}

}  // namespace

WindowImplWin32::WindowImplWin32(WindowBase& owner, WindowSystemWin32& system) : WindowImplBaseWin32(owner, system) {}

WindowImplWin32::~WindowImplWin32() { nativeDestroy(); }

bool WindowImplWin32::nativeCreate(const tNativeWindowPlan& plan) {
    eWindowClassWin32 windowClass = eWindowClassWin32::eNormal;
    if (plan.popupMenu) {
        m_style = WS_POPUP;
        m_extendedStyle = kPopupMenuExtendedStyle;
        windowClass = eWindowClassWin32::eOverlay;
    } else if (plan.frameless || plan.layered) {
        // UpdateLayeredWindow gives its pixels the whole window: a layered window has no frame.
        m_style = WS_POPUP;
        windowClass = eWindowClassWin32::eFrameless;
    } else {
        m_style = plan.fixedSize ? kFixedFrameStyle : kSizableFrameStyle;
    }
    m_extendedStyle |= roleExtendedStyle();
    if (plan.layered) m_extendedStyle |= WS_EX_LAYERED;

    // The window takes the thread's awareness while it is made: per monitor when it follows the
    // DPI, else unaware (the system stretches it).
    ThreadDpiContextWin32 context(isDpiAware() ? DpiAwarenessWin32::perMonitorContext()
                                               : DPI_AWARENESS_CONTEXT_UNAWARE);
    const SIZE frame = frameSizeFor(plan.clientSize);
    const int x = plan.framePosition ? plan.framePosition->x : CW_USEDEFAULT;
    const int y = plan.framePosition ? plan.framePosition->y : CW_USEDEFAULT;
    const std::wstring title = GP::WideText::fromUtf8(plan.title);
    m_size = plan.clientSize;
    beginCreation();
    HWND made = ::CreateWindowExW(m_extendedStyle, system().classes().name(windowClass), title.c_str(), m_style, x, y,
                                  frame.cx, frame.cy, ownerWindow(), nullptr, system().instance(), nullptr);
    endCreation();
    if (made == nullptr || made != hwnd()) {
        if (made != nullptr) ::DestroyWindow(made);
        destroySilently();
        return false;
    }
    RECT client{};
    ::GetClientRect(made, &client);
    m_size = {client.right, client.bottom};
    addSystemMenuItems(plan);
    if (plan.acceptsDrops && system().dragDropWin32() != nullptr) system().dragDropWin32()->acceptDropsOn(*this);
    // Made on a monitor whose DPI is not the session's, the window takes its own once the layer
    // knows it.
    if (isDpiAware() && static_cast<int32_t>(::GetDpiForWindow(made)) != system().dpi()) {
        ::PostMessageW(made, kCheckDpiMessage, 0, 0);
    }
    return true;
}

void WindowImplWin32::nativeDestroy() {
    destroySilently();
    if (m_icon != nullptr) {
        ::DestroyIcon(m_icon);
        m_icon = nullptr;
    }
}

HWND WindowImplWin32::ownerWindow() const {
    Application* application = currentApplication();
    auto* mainWindow = application != nullptr ? dynamic_cast<StandaloneWindow*>(application->mainWindow()) : nullptr;
    if (mainWindow == nullptr || mainWindow->impl() == this) return nullptr;
    return reinterpret_cast<HWND>(mainWindow->nativeHandle());
}

SIZE WindowImplWin32::frameSizeFor(GP::Size clientSize) const {
    RECT frame{0, 0, clientSize.width, clientSize.height};
    ::AdjustWindowRectExForDpi(&frame, m_style, FALSE, m_extendedStyle, frameDpi());
    return {frame.right - frame.left, frame.bottom - frame.top};
}

void WindowImplWin32::changeStyle(DWORD style) {
    m_style = style;
    if (hwnd() != nullptr) ::SetWindowLongW(hwnd(), GWL_STYLE, static_cast<LONG>(style));
}

void WindowImplWin32::nativeSetTitle(const std::string& title) {
    if (hwnd() != nullptr) ::SetWindowTextW(hwnd(), GP::WideText::fromUtf8(title).c_str());
}

void WindowImplWin32::nativeSetIcon(const Picture& icon) {
    HICON made = iconFrom(icon);
    if (made == nullptr || hwnd() == nullptr) {
        if (made != nullptr) ::DestroyIcon(made);
        return;
    }
    // The system scales the one picture for the task bar and the caption.
    ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
    ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
    if (m_icon != nullptr) ::DestroyIcon(m_icon);
    m_icon = made;
}

void WindowImplWin32::nativeShow(bool visible) {
    if (hwnd() == nullptr || (::IsWindowVisible(hwnd()) != FALSE) == visible) return;
    ::ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE);
    if (visible && std::exchange(m_focusWhenShown, false)) nativeFocus();
}

bool WindowImplWin32::nativeIsVisible() const {
    return hwnd() != nullptr && ::IsWindowVisible(hwnd()) && !::IsIconic(hwnd());
}

void WindowImplWin32::nativeRaise() {
    ::SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void WindowImplWin32::nativeFocus() {
    // Only a window on the screen can take the focus; one shown later takes it then.
    if (!::IsWindowVisible(hwnd())) {
        m_focusWhenShown = true;
        return;
    }
    ::SetForegroundWindow(hwnd());
    ::SetFocus(hwnd());
}

void WindowImplWin32::nativeMaximize() { ::ShowWindow(hwnd(), SW_SHOWMAXIMIZED); }

void WindowImplWin32::nativeMinimize() { ::ShowWindow(hwnd(), SW_MINIMIZE); }

void WindowImplWin32::nativeRestore() { ::ShowWindow(hwnd(), SW_RESTORE); }

GP::Rect WindowImplWin32::nativeFrameRect() const {
    if (hwnd() == nullptr) return {};
    ThreadDpiContextWin32 context(hwnd());
    RECT frame{};
    ::GetWindowRect(hwnd(), &frame);
    return rectFrom(frame);
}

GP::Rect WindowImplWin32::nativeClientRect() const {
    if (hwnd() == nullptr) return {};
    ThreadDpiContextWin32 context(hwnd());
    RECT client{};
    ::GetClientRect(hwnd(), &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd(), &origin);
    return GP::Rect::fromSize(origin.x, origin.y, client.right, client.bottom);
}

void WindowImplWin32::nativeMoveResize(std::optional<GP::Point> framePosition, std::optional<GP::Size> clientSize) {
    if (hwnd() == nullptr) return;
    ThreadDpiContextWin32 context(hwnd());
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SIZE frame{0, 0};
    if (clientSize) {
        frame = frameSizeFor(*clientSize);
        // Known at once, as the program asked for it; the system's WM_SIZE then changes nothing.
        m_size = *clientSize;
    } else {
        flags |= SWP_NOSIZE;
    }
    const GP::Point position = framePosition.value_or(GP::Point{});
    if (!framePosition) flags |= SWP_NOMOVE;
    ::SetWindowPos(hwnd(), nullptr, position.x, position.y, frame.cx, frame.cy, flags);
}

// ---- messages of the window's place and size --------------------------------------------------

void WindowImplWin32::addSystemMenuItems(const tNativeWindowPlan& plan) {
    if (!plan.zoomMenuItem && !plan.toolbarMenuItem) return;
    HMENU menu = ::GetSystemMenu(hwnd(), FALSE);
    if (menu == nullptr) return;
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (plan.toolbarMenuItem) ::AppendMenuW(menu, MF_STRING, eShowToolbarCommand, L"Show &Toolbar");
    if (plan.zoomMenuItem) ::AppendMenuW(menu, MF_STRING, eZoomWindowCommand, L"&Zoom Window");
}

bool WindowImplWin32::handleCommandMessage(UINT message, WPARAM wParam) {
    if (message == WM_COMMAND) {
        tCommandEventData command{LOWORD(wParam)};
        return sendEvent(eCommand, &command, true);
    }
    // The system's own items keep their default handling.
    if (message != WM_SYSCOMMAND) return false;
    if (wParam == eZoomWindowCommand) {
        zoom();
        return true;
    }
    if (wParam == eShowToolbarCommand) {
        tCommandEventData command{eShowToolbarCommand};
        sendEvent(eCommand, &command, false);
        return true;
    }
    return false;
}

bool WindowImplWin32::handleStructureMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (handleCommandMessage(message, wParam)) {
        result = 0;
        return true;
    }
    switch (message) {
    case WM_GETMINMAXINFO:
        limitSizes(*reinterpret_cast<MINMAXINFO*>(lParam));
        result = 0;
        return true;
    case WM_SIZE:
        handleSize(wParam, lParam);
        result = 0;
        return true;
    default: return false;
    }
}

// The plan's limits in frame sizes: a fixed-size window has exactly its size, whatever the
// system's own minimum; others the larger of the system's minimum and theirs.
void WindowImplWin32::limitSizes(MINMAXINFO& info) const {
    if (isFullScreen()) return;
    const tNativeWindowPlan& limits = plan();
    if (limits.fixedSize) {
        // The fixed size is the limits' (the client size follows every resize, the full screen's too).
        const SIZE frame = frameSizeFor(limits.minimumSize.value_or(limits.clientSize));
        info.ptMinTrackSize = info.ptMaxTrackSize = info.ptMaxSize = {frame.cx, frame.cy};
        return;
    }
    if (limits.minimumSize) {
        const SIZE frame = frameSizeFor(*limits.minimumSize);
        info.ptMinTrackSize = {std::max(info.ptMinTrackSize.x, frame.cx), std::max(info.ptMinTrackSize.y, frame.cy)};
    }
    if (limits.maximumSize) {
        const SIZE frame = frameSizeFor(*limits.maximumSize);
        info.ptMaxTrackSize = {frame.cx, frame.cy};
    }
}

void WindowImplWin32::handleSize(WPARAM kind, LPARAM lParam) {
    if (kind == SIZE_MINIMIZED) {
        // A minimised window may stay maximised underneath; its client size is not its own.
        handleStateChanged(isMaximized(), true);
        return;
    }
    const GP::Size size{LOWORD(lParam), HIWORD(lParam)};
    const bool maximized = kind == SIZE_MAXIMIZED;
    const bool stateChanges = maximized != isMaximized() || isMinimized();
    const bool sizeChanges = size != m_size;
    m_size = size;
    if (stateChanges) {
        handleStateChanged(maximized, false);
    } else if (sizeChanges) {
        handleResized(size);
    }
}

}  // namespace Orv::UIA::DETAIL
