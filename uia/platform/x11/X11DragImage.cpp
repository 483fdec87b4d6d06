/*
 * Shows a drag's picture in a small window of its own. The constructor draws the picture into a
 * pixmap and makes that the window's background; the window stays unmapped until the first call of
 * follow.
 */
#include "uia/platform/x11/X11DragImage.h"

#include "uia/picture/Picture.h"
#include "uia/platform/x11/X11Blitter.h"
#include "uia/platform/x11/X11Connection.h"

#include <algorithm>

namespace Orv::UIA::DETAIL {

X11DragImage::X11DragImage(X11Connection& connection, const Picture& picture) : m_connection(connection) {
    Display* display = connection.display();
    // X refuses a pixmap or window with a zero side, hence the lower bound of 1. A 300 by 40
    // picture becomes 256 by 40.
    const int width = std::clamp(picture.width(), 1, kMostSide);
    const int height = std::clamp(picture.height(), 1, kMostSide);
    const int depth = DefaultDepth(display, connection.screen());
    Visual* visual = DefaultVisual(display, connection.screen());
    m_pixmap = XCreatePixmap(display, connection.root(), static_cast<unsigned>(width), static_cast<unsigned>(height),
                             static_cast<unsigned>(depth));
    {
        X11Blitter blitter(connection, m_pixmap, visual, depth);
        blitter.put(picture, GP::Rect::fromSize(0, 0, width, height), 0, 0, false);
    }
    XSetWindowAttributes attributes{};
    // The window manager leaves an override-redirect window alone, so it gets no frame and goes
    // exactly where follow puts it.
    attributes.override_redirect = True;
    attributes.background_pixmap = m_pixmap;
    attributes.save_under = True;
    m_window =
        XCreateWindow(display, connection.root(), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      depth, InputOutput, visual, CWOverrideRedirect | CWBackPixmap | CWSaveUnder, &attributes);
    connection.setWindowType(m_window, connection.atoms().netWmWindowTypeDnd);
}

X11DragImage::~X11DragImage() {
    XDestroyWindow(m_connection.display(), m_window);
    XFreePixmap(m_connection.display(), m_pixmap);
}

void X11DragImage::follow(int rootX, int rootY) {
    Display* display = m_connection.display();
    // Moved before it is mapped, so the image does not flash at the root's corner, where it was
    // created.
    XMoveWindow(display, m_window, rootX + kOffset, rootY + kOffset);
    if (!m_shown) {
        XMapRaised(display, m_window);
        m_shown = true;
    }
}

}  // namespace Orv::UIA::DETAIL
