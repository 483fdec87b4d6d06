#include "Win32Driver.h"

#include "uia/app/MessageLoop.h"
#include "uia/input/ScanCodeTable.h"
#include "uia/platform/win32/WindowSystemWin32.h"
#include "uia/window/WindowImpl.h"

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace Orv::UIA::Testing {

namespace {

// SendInput's absolute coordinates span the primary screen in 65536 steps.
constexpr LONG kAbsoluteSteps = 65536;
// Quiet rounds of the loop that end a settle; the system delivers injected input within a few
// milliseconds, and nothing waits longer than the bound.
constexpr int kQuietRounds = 4;
constexpr int kMostRounds = 400;
constexpr auto kRoundPause = std::chrono::milliseconds(2);
// Wine tells that the pointer left a window from a timer of the hover time (400 ms by default),
// not when it leaves: the driver shortens that time while it runs, and after a move off the
// window waits for a few of its rounds.
constexpr UINT kHoverTimeMs = 10;
constexpr auto kLeaveNoticeWait = std::chrono::milliseconds(5 * kHoverTimeMs);
constexpr auto kNoWait = std::chrono::milliseconds(0);

// The keypad keys that type digits while Num Lock is on (the keyboard's driver turns them into
// the keypad's virtual keys then), by make code.
struct tKeypadDigit {
    uint8_t makeCode;
    WORD virtualKey;
};
constexpr std::array<tKeypadDigit, 11> kKeypadDigits = {{
    {0x47, VK_NUMPAD7},
    {0x48, VK_NUMPAD8},
    {0x49, VK_NUMPAD9},
    {0x4B, VK_NUMPAD4},
    {0x4C, VK_NUMPAD5},
    {0x4D, VK_NUMPAD6},
    {0x4F, VK_NUMPAD1},
    {0x50, VK_NUMPAD2},
    {0x51, VK_NUMPAD3},
    {0x52, VK_NUMPAD0},
    {0x53, VK_DECIMAL},
}};

WORD virtualKeyOf(uint16_t scanCode) {
    if (!ScanCodeTable::isExtended(scanCode) && (::GetKeyState(VK_NUMLOCK) & 1) != 0) {
        for (const tKeypadDigit& digit : kKeypadDigits) {
            if (digit.makeCode == scanCode) return digit.virtualKey;
        }
    }
    return static_cast<WORD>(::MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK_EX));
}

bool sendMouse(DWORD flags, LONG dx = 0, LONG dy = 0, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.mouseData = data;
    input.mi.dwFlags = flags;
    return ::SendInput(1, &input, sizeof input) == 1;
}

// Injects through SendInput into the system's input queue, as the keyboard and mouse drivers do;
// only the close button is a message, the one the frame sends when it is clicked. The system
// chooses the window of a button or a move when it queues it, by the capture of that moment, so
// each injection is delivered before the next, as a user's hand is slower than the program: a
// release queued before the program took the capture at the press would go to the window under
// the pointer instead.
class Win32Driver : public WindowTestDriver {
public:
    eWindowSystemKind kind() const override { return eWindowSystemKind::eNative; }
    bool start() override {
        if (!::SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &m_hoverTime, 0)) m_hoverTime = 0;
        ::SystemParametersInfoW(SPI_SETMOUSEHOVERTIME, kHoverTimeMs, nullptr, 0);
        return WindowSystem::start(eWindowSystemKind::eNative);
    }
    void stop() override {
        WindowSystem::stop();
        if (m_hoverTime != 0) ::SystemParametersInfoW(SPI_SETMOUSEHOVERTIME, m_hoverTime, nullptr, 0);
    }
    void attach(WindowBase& window) override {
        m_window = &window;
        HWND handle = reinterpret_cast<HWND>(window.nativeHandle());
        ::SetForegroundWindow(handle);
        ::SetFocus(handle);
        settleWin32();
        // The pointer starts away from the window.
        const GP::Rect client = window.impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        sendPointerTo({client.right + 40, client.bottom + 40});
        settleWin32(kLeaveNoticeWait);
    }

    void key(uint16_t scanCode, bool press) override {
        sendKeyWin32(scanCode, press);
        settleWin32();
    }
    // A keyboard repeats a held key by sending its press again; so does this.
    void holdKey(uint16_t scanCode, int repeats) override {
        for (int press = 0; press <= repeats; ++press) key(scanCode, true);
        key(scanCode, false);
    }
    void moveTo(int32_t x, int32_t y) override {
        const GP::Rect client = m_window->impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        sendPointerTo({client.left + x, client.top + y});
        settleWin32(client.contains(client.left + x, client.top + y) ? kNoWait : kLeaveNoticeWait);
    }
    void button(uint32_t xButton, bool press) override {
        switch (xButton) {
        case 1: sendLeftButton(press); break;
        case 2: sendMouse(press ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP); break;
        case 3: sendMouse(press ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP); break;
        // A wheel's notch is one turn, told when it happens.
        case 4:
        case 5:
            if (press)
                sendMouse(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(xButton == 4 ? WHEEL_DELTA : -WHEEL_DELTA));
            break;
        default: break;
        }
        settleWin32();
    }
    void relativeMotion(int32_t dx, int32_t dy) override {
        sendMouse(MOUSEEVENTF_MOVE, dx, dy);
        settleWin32();
    }
    // What the frame's close button sends when it is clicked.
    void closeButton() override {
        ::PostMessageW(reinterpret_cast<HWND>(m_window->nativeHandle()), WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void settle() override { settleWin32(); }
    // What the screen shows, read from the screen's device context.
    std::unique_ptr<Picture> screenshot() override {
        const GP::Rect client = m_window->impl()->rect(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels);
        HDC screen = ::GetDC(nullptr);
        std::unique_ptr<Picture> shot = readPixels(screen, {client.left, client.top, client.right, client.bottom});
        ::ReleaseDC(nullptr, screen);
        return shot;
    }

private:
    WindowBase* m_window = nullptr;
    UINT m_hoverTime = 0;
};

}  // namespace

bool sendKeyWin32(uint16_t scanCode, bool press) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKeyOf(scanCode);
    input.ki.wScan = ScanCodeTable::makeCode(scanCode);
    input.ki.dwFlags =
        (ScanCodeTable::isExtended(scanCode) ? KEYEVENTF_EXTENDEDKEY : 0) | (press ? 0 : KEYEVENTF_KEYUP);
    return ::SendInput(1, &input, sizeof input) == 1;
}

bool sendPointerTo(POINT screen) {
    const LONG width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    // The first step of the pixel: the system takes step x width / 65536 and drops the fraction.
    const LONG dx = (screen.x * kAbsoluteSteps + width - 1) / width;
    const LONG dy = (screen.y * kAbsoluteSteps + height - 1) / height;
    return sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy);
}

bool sendLeftButton(bool press) { return sendMouse(press ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP); }

// What a pass of the loop does for the windows: every message queued for the thread goes to its
// window procedure, then the windows are painted, then what the handlers handed over is deleted.
// The loop's other sources (posted functions, timers) are left for its passes, as the other
// window systems' drivers leave them.
void settleWin32(std::chrono::milliseconds atLeast) {
    auto* system = DETAIL::WindowSystemWin32::current();
    const auto until = std::chrono::steady_clock::now() + atLeast;
    int quiet = 0;
    for (int round = 0; round < kMostRounds && (quiet < kQuietRounds || std::chrono::steady_clock::now() < until);
         ++round) {
        bool worked = false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            worked = true;
            if (message.message == WM_QUIT) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (system != nullptr && system->hasPendingEvents()) {
            system->dispatch(false, GP::Clock::now());
            worked = true;
        }
        quiet = worked ? 0 : quiet + 1;
        if (!worked) std::this_thread::sleep_for(kRoundPause);
    }
    MessageLoop::current().destroyDeferred();
}

std::unique_ptr<Picture> readPixels(HDC dc, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    auto picture = std::make_unique<Picture>();
    if (width <= 0 || height <= 0 || !picture->allocate(width, height)) return nullptr;
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    const bool copied = ::BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY) != FALSE;
    ::SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const int rows =
        ::GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), picture->pixels(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    if (!copied || rows != height) return nullptr;
    return picture;
}

std::unique_ptr<WindowTestDriver> makeDriver() { return std::make_unique<Win32Driver>(); }

}  // namespace Orv::UIA::Testing
