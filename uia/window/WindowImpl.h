#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"
#include "gp/geometry/Region.h"
#include "gp/geometry/Size.h"
#include "gp/resources/ResourceModule.h"
#include "uia/input/CursorTable.h"

#include <cstdint>
#include <string_view>

namespace Orv::UIA {

class Picture;

namespace DETAIL {

// The native side of a window, one implementation per window system. Logical coordinates are
// divided by the window's DPI scale, pixels are physical; geometry calls take the flags below.
class WindowImpl {
public:
    enum eGeometryFlag : uint32_t {
        eFrame = 0x000,   // the whole window with its decorations
        eClient = 0x001,  // the client area only
        ePixels = 0x100,  // physical pixels rather than logical units
    };

    virtual ~WindowImpl() = default;

    // Shows a picture on a layered window, premultiplied; the window takes the picture's size.
    virtual bool updateLayered(const Picture& picture) = 0;
    virtual bool isVisible() const = 0;
    // UTF-8; shown with the modified marker while that is set.
    virtual void setTitle(std::string_view title) = 0;
    // The icon resource `iconId` (type "ICON", a PNG) of the module; nothing when it is missing.
    virtual void setIcon(const GP::ResourceModule& module, int32_t iconId) = 0;
    virtual void setCursor(CursorHandle cursor) = 0;
    virtual void restoreCursor() = 0;
    // Shows without activating, or hides.
    virtual void show(bool visible) = 0;
    virtual void raise() = 0;
    // Destroys the native window: eWindowDestroyed is sent, then the implementation goes away once
    // no dispatch runs for it.
    virtual void destroy() = 0;
    virtual void maximize() = 0;
    virtual void minimize() = 0;
    virtual void restore() = 0;
    // Takes the size the owner answers to eQueryZoomSize, when the window is in its normal state.
    virtual void zoom() = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isNormal() const = 0;
    virtual bool isZoomed() = 0;

    virtual void invalidate() = 0;
    virtual void invalidateRect(const GP::Rect& logical) = 0;
    virtual void invalidateRegion(const GP::Region& logical) = 0;
    // Paints what is invalid now instead of when the loop gets to it.
    virtual void updateNow() = 0;

    // Rectangles and positions are in screen coordinates.
    virtual GP::Rect rect(uint32_t flags) const = 0;
    virtual void setRect(const GP::Rect& rect, uint32_t flags) = 0;
    virtual GP::Point position(uint32_t flags) const = 0;
    virtual void setPosition(GP::Point position, uint32_t flags) = 0;
    virtual GP::Size size(uint32_t flags) const = 0;
    virtual void setSize(GP::Size size, uint32_t flags) = 0;

    // The scale of the back buffer: 1, or with high-resolution rendering the DPI scale rounded up
    // to a whole number.
    virtual float renderScale() const = 0;
    // DPI / 96 for DPI-aware windows, else 1.
    virtual float dpiScale() const = 0;
    virtual int32_t dpi() const = 0;
    virtual bool isDpiAware() const = 0;

    virtual bool enterFullScreen() = 0;
    virtual bool isFullScreen() const = 0;
    virtual void exitFullScreen() = 0;

    // Logical client coordinates to screen pixels and back.
    virtual GP::Rect clientRectToScreen(const GP::Rect& logical) const = 0;
    virtual GP::Point clientPointToScreen(GP::Point logical) const = 0;
    virtual GP::Point screenPointToClient(GP::Point pixels) const = 0;

    virtual void focus() = 0;
    virtual void focusRoot() = 0;
    // Relative mouse mode: the pointer is held by the window and raw motion is reported.
    virtual void beginRelativeMouse() = 0;
    virtual void endRelativeMouse() = 0;
    // Takes the pointer and the keyboard for this window, so that every click and key of the
    // session comes here (a click outside the window too), or lets them go. True while held; the
    // window hears eCaptureLost when something else takes them.
    virtual bool grabInput(bool grab) = 0;
    // Moves the system pointer to a point of the screen (pixels).
    virtual void setCursorPosition(GP::Point screenPixels) = 0;
    virtual void setModified(bool modified) = 0;

    // The delivery rule: the owner first; unhandled and with `forward`, the application.
    virtual bool sendEvent(uint32_t type, void* data, bool forward) = 0;
    // The native window id; 0 when there is none.
    virtual uintptr_t nativeHandle() const = 0;

    // A dispatch for this window begins or ends; the implementation (and an owner that goes with
    // it) is handed to the loop for deletion only when the outermost one ends.
    virtual void beginDispatch() = 0;
    virtual void endDispatch() = 0;
    // The owner is being deleted: the native window goes without further events.
    virtual void ownerDeleted() = 0;
};

}  // namespace DETAIL
}  // namespace Orv::UIA
