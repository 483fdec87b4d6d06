#pragma once

#include <windows.h>

namespace Orv::UIA {
class Picture;
}

namespace Orv::UIA::DETAIL {

// The picture that follows the pointer during a drag of ours: a layered popup that is never
// activated and lets the pointer through, so the window under the pointer stays the drop's
// target. Its side is at most kMostSide pixels (a larger picture shows its top-left part).
class DragImageWin32 {
public:
    static constexpr int kMostSide = 256;
    // Where the image sits relative to the pointer.
    static constexpr int kOffset = 16;

    DragImageWin32(HINSTANCE instance, const wchar_t* windowClass, const Picture& picture);
    ~DragImageWin32();
    DragImageWin32(const DragImageWin32&) = delete;
    DragImageWin32& operator=(const DragImageWin32&) = delete;

    // Shows the image beside the pointer where it is now.
    void follow();
    HWND window() const { return m_window; }

private:
    HWND m_window = nullptr;
};

}  // namespace Orv::UIA::DETAIL
