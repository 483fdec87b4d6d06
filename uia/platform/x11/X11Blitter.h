#pragma once

#include "gp/geometry/Rect.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace Orv::UIA {
class Picture;
}

namespace Orv::UIA::DETAIL {

class X11Connection;

// Puts picture pixels (0xAARRGGBB) into one window. Through a shared-memory image when the server
// offers MIT-SHM and the connection is local, else with XPutImage straight from the picture's
// memory. Visuals whose pixels are not laid out like the picture's are filled pixel by pixel.
class X11Blitter {
public:
    X11Blitter(X11Connection& connection, Window window, Visual* visual, int depth);
    ~X11Blitter();
    X11Blitter(const X11Blitter&) = delete;
    X11Blitter& operator=(const X11Blitter&) = delete;

    // Copies `source` (picture pixels) to (x, y) of the window. Returns when the server has the
    // pixels, so the picture may change right after.
    void put(const Picture& picture, const GP::Rect& source, int x, int y, bool allowSharedMemory);
    bool usedSharedMemory() const { return m_usedSharedMemory; }

private:
    bool ensureSharedImage(int width, int height);
    void releaseSharedImage();
    void putShared(const Picture& picture, const GP::Rect& source, int x, int y);
    void putDirect(const Picture& picture, const GP::Rect& source, int x, int y);
    void putConverted(const Picture& picture, const GP::Rect& source, int x, int y);

    X11Connection& m_connection;
    Display* m_display;
    Window m_window;
    Visual* m_visual;
    int m_depth;
    GC m_gc;
    bool m_directLayout = false;
    bool m_sharedMemoryFailed = false;
    bool m_usedSharedMemory = false;
    XShmSegmentInfo m_segment{};
    XImage* m_sharedImage = nullptr;
};

}  // namespace Orv::UIA::DETAIL
