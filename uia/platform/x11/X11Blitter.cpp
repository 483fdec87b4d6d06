#include "uia/platform/x11/X11Blitter.h"

#include "uia/picture/Picture.h"
#include "uia/platform/x11/X11Connection.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Orv::UIA::DETAIL {

namespace {

// Makes an image header for 32-bit pixels of `width` x `height` laid out like a picture's rows.
XImage* imageFor(Display* display, Visual* visual, int depth, char* data, int width, int height) {
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (image != nullptr) image->byte_order = LSBFirst;  // the picture's own order; Xlib swaps for other servers
    return image;
}

}  // namespace

X11Blitter::X11Blitter(X11Connection& connection, Window window, Visual* visual, int depth)
    : m_connection(connection), m_display(connection.display()), m_window(window), m_visual(visual), m_depth(depth) {
    m_gc = XCreateGC(m_display, window, 0, nullptr);
    // The picture's 0xAARRGGBB pixels can go as they are to 24- and 32-bit TrueColor visuals
    // with the usual masks.
    m_directLayout = (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                     visual->blue_mask == 0xFF;
}

X11Blitter::~X11Blitter() {
    releaseSharedImage();
    XFreeGC(m_display, m_gc);
}

void X11Blitter::put(const Picture& picture, const GP::Rect& source, int x, int y, bool allowSharedMemory) {
    GP::Rect area = source.intersected(picture.bounds());
    if (area.isEmpty()) return;
    x += area.left - source.left;
    y += area.top - source.top;
    m_usedSharedMemory = false;
    if (!m_directLayout) {
        putConverted(picture, area, x, y);
    } else if (allowSharedMemory && m_connection.hasSharedMemory() && !m_sharedMemoryFailed &&
               ensureSharedImage(area.width(), area.height())) {
        putShared(picture, area, x, y);
        m_usedSharedMemory = true;
    } else {
        putDirect(picture, area, x, y);
    }
}

bool X11Blitter::ensureSharedImage(int width, int height) {
    if (m_sharedImage != nullptr && m_sharedImage->width >= width && m_sharedImage->height >= height) return true;
    // Grown to the larger of the old and new sizes, so that a window that is painted in pieces
    // keeps one segment.
    if (m_sharedImage != nullptr) {
        width = std::max(width, m_sharedImage->width);
        height = std::max(height, m_sharedImage->height);
    }
    releaseSharedImage();
    m_sharedImage = XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, nullptr, &m_segment,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (m_sharedImage == nullptr) {
        m_sharedMemoryFailed = true;
        return false;
    }
    m_segment.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(m_sharedImage->bytes_per_line) * height, IPC_CREAT | 0600);
    if (m_segment.shmid < 0) {
        XDestroyImage(m_sharedImage);
        m_sharedImage = nullptr;
        m_sharedMemoryFailed = true;
        return false;
    }
    m_segment.shmaddr = m_sharedImage->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
    m_segment.readOnly = False;
    // A remote server cannot reach the segment: it answers the attach with an error, and the
    // plain path takes over for good.
    bool attached = m_segment.shmaddr != reinterpret_cast<char*>(-1) &&
                    m_connection.withoutErrors([&] { XShmAttach(m_display, &m_segment); });
    // Marked for removal at once: the segment goes when both sides have detached, even if the
    // program dies.
    shmctl(m_segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (m_segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(m_segment.shmaddr);
        m_sharedImage->data = nullptr;
        XDestroyImage(m_sharedImage);
        m_sharedImage = nullptr;
        m_sharedMemoryFailed = true;
        return false;
    }
    return true;
}

void X11Blitter::releaseSharedImage() {
    if (m_sharedImage == nullptr) return;
    XShmDetach(m_display, &m_segment);
    XSync(m_display, False);
    shmdt(m_segment.shmaddr);
    m_sharedImage->data = nullptr;
    XDestroyImage(m_sharedImage);
    m_sharedImage = nullptr;
}

void X11Blitter::putShared(const Picture& picture, const GP::Rect& area, int x, int y) {
    for (int32_t row = 0; row < area.height(); ++row) {
        std::memcpy(m_sharedImage->data + static_cast<size_t>(row) * m_sharedImage->bytes_per_line,
                    picture.row(area.top + row) + area.left, static_cast<size_t>(area.width()) * 4);
    }
    XShmPutImage(m_display, m_window, m_gc, m_sharedImage, 0, 0, x, y, static_cast<unsigned>(area.width()),
                 static_cast<unsigned>(area.height()), False);
    // The segment is written again at the next paint; the server must be done reading it.
    XSync(m_display, False);
}

void X11Blitter::putDirect(const Picture& picture, const GP::Rect& area, int x, int y) {
    char* data = reinterpret_cast<char*>(const_cast<uint32_t*>(picture.pixels()));
    XImage* image = imageFor(m_display, m_visual, m_depth, data, picture.width(), picture.height());
    if (image == nullptr) return;
    XPutImage(m_display, m_window, m_gc, image, area.left, area.top, x, y, static_cast<unsigned>(area.width()),
              static_cast<unsigned>(area.height()));
    image->data = nullptr;  // the picture's memory is not the image's to free
    XDestroyImage(image);
    XFlush(m_display);
}

void X11Blitter::putConverted(const Picture& picture, const GP::Rect& area, int x, int y) {
    XImage* image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()), 32, 0);
    if (image == nullptr) return;
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * area.height()));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return;
    }
    auto scale = [](uint32_t value, unsigned long mask) {
        if (mask == 0) return 0ul;
        int shift = __builtin_ctzl(mask);
        unsigned long maximum = mask >> shift;
        return ((static_cast<unsigned long>(value) * maximum + 127) / 255) << shift;
    };
    for (int32_t row = 0; row < area.height(); ++row) {
        const uint32_t* pixels = picture.row(area.top + row) + area.left;
        for (int32_t column = 0; column < area.width(); ++column) {
            uint32_t pixel = pixels[column];
            unsigned long value = scale((pixel >> 16) & 0xFF, m_visual->red_mask) |
                                  scale((pixel >> 8) & 0xFF, m_visual->green_mask) |
                                  scale(pixel & 0xFF, m_visual->blue_mask);
            XPutPixel(image, column, row, value);
        }
    }
    XPutImage(m_display, m_window, m_gc, image, 0, 0, x, y, static_cast<unsigned>(area.width()),
              static_cast<unsigned>(area.height()));
    XDestroyImage(image);
    XFlush(m_display);
}

}  // namespace Orv::UIA::DETAIL
