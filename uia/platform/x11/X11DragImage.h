#pragma once

#include <X11/Xlib.h>

namespace Orv::UIA {
class Picture;
}

namespace Orv::UIA::DETAIL {

class X11Connection;

// The picture that follows the pointer during a drag: a small override-redirect window beside the
// pointer (never under it, so the window under the pointer is the one dropped on). The pixels go
// into the window's background pixmap once, so the server repaints it without us and the picture
// may go right after.
class X11DragImage {
public:
    // The largest side shown; a larger picture shows its top-left part.
    static constexpr int kMostSide = 256;
    // Where the image sits relative to the pointer.
    static constexpr int kOffset = 16;

    X11DragImage(X11Connection& connection, const Picture& picture);
    ~X11DragImage();
    X11DragImage(const X11DragImage&) = delete;
    X11DragImage& operator=(const X11DragImage&) = delete;

    ::Window window() const { return m_window; }
    // Shows the image beside the root position.
    void follow(int rootX, int rootY);

private:
    X11Connection& m_connection;
    ::Window m_window = None;
    Pixmap m_pixmap = None;
    bool m_shown = false;
};

}  // namespace Orv::UIA::DETAIL
