#include "uia/platform/win32/DragImageWin32.h"

#include "uia/picture/Picture.h"
#include "uia/platform/win32/LayeredPicturesWin32.h"
#include "uia/window/LayeredPixels.h"

#include <algorithm>

namespace Orv::UIA::DETAIL {

namespace {

constexpr DWORD kImageStyle = WS_POPUP;
constexpr DWORD kImageExtendedStyle =
    WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST;

}  // namespace

DragImageWin32::DragImageWin32(HINSTANCE instance, const wchar_t* windowClass, const Picture& picture) {
    const int width = std::clamp(picture.width(), 1, kMostSide);
    const int height = std::clamp(picture.height(), 1, kMostSide);
    Picture shown;
    Picture premultiplied;
    if (!shown.allocate(width, height)) return;
    for (int y = 0; y < height && y < picture.height(); ++y) {
        std::copy_n(picture.row(y), std::min(width, picture.width()), shown.row(y));
    }
    if (!LayeredPixels::premultiply(shown, premultiplied)) return;
    m_window = ::CreateWindowExW(kImageExtendedStyle, windowClass, L"", kImageStyle, 0, 0, width, height, nullptr,
                                 nullptr, instance, nullptr);
    if (m_window != nullptr && !putLayeredPicture(m_window, premultiplied, nullptr)) {
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

DragImageWin32::~DragImageWin32() {
    if (m_window != nullptr) ::DestroyWindow(m_window);
}

void DragImageWin32::follow() {
    POINT pointer{};
    if (m_window == nullptr || !::GetCursorPos(&pointer)) return;
    ::SetWindowPos(m_window, HWND_TOPMOST, pointer.x + kOffset, pointer.y + kOffset, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

}  // namespace Orv::UIA::DETAIL
