#include "uia/platform/win32/LayeredPicturesWin32.h"

#include "uia/picture/Picture.h"

#include <cstring>

namespace Orv::UIA::DETAIL {

namespace {

constexpr WORD kBitsPerPixel = 32;
constexpr size_t kBytesPerPixel = 4;
constexpr BYTE kOpaque = 255;

}  // namespace

BITMAPINFO topDownBitmap(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * kBytesPerPixel;
    return info;
}

bool putLayeredPicture(HWND window, const Picture& premultiplied, const POINT* position) {
    if (window == nullptr || premultiplied.isEmpty()) return false;
    const int32_t width = premultiplied.width(), height = premultiplied.height();
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    const BITMAPINFO info = topDownBitmap(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool shown = false;
    if (memory != nullptr && bitmap != nullptr && bits != nullptr) {
        ::GdiFlush();
        std::memcpy(bits, premultiplied.pixels(),
                    static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel);
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        SIZE size{width, height};
        POINT origin{0, 0};
        POINT at = position != nullptr ? *position : POINT{};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, kOpaque, AC_SRC_ALPHA};
        shown = ::UpdateLayeredWindow(window, screen, position != nullptr ? &at : nullptr, &size, memory, &origin, 0,
                                      &blend, ULW_ALPHA) != FALSE;
        ::SelectObject(memory, previous);
    }
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    if (memory != nullptr) ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return shown;
}

}  // namespace Orv::UIA::DETAIL
