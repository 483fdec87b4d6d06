#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"
#include "gp/geometry/Region.h"
#include "gp/geometry/Size.h"
#include "gp/resources/ResourceModule.h"
#include "uia/app/EventTarget.h"
#include "uia/input/CursorTable.h"

#include <cstdint>
#include <string_view>

namespace Orv::UIA {

class Picture;

namespace DETAIL {
class WindowImpl;
}

// The platform-neutral window that the rest of the program holds. The native side lives in its
// implementation; every operation forwards to it and does nothing once the native window is gone.
class WindowBase : public EventTarget {
public:
    WindowBase() = default;
    // Destroys the native window, if any, without further events.
    ~WindowBase() override;
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    virtual void setCursor(CursorHandle cursor);
    virtual void restoreCursor();
    // Asked first for every key press and release, with the key's scan code (ScanCodeTable's form);
    // true leaves the key untranslated: no key or text event follows.
    virtual bool preTranslateKey(uint16_t scanCode, bool press);

    // Null before creation and once the native window is gone.
    DETAIL::WindowImpl* impl() const { return m_impl; }
    // For implementations: they link themselves here and unlink when their native window goes.
    void attachImpl(DETAIL::WindowImpl* impl) { m_impl = impl; }

    WindowBase* parent() const { return m_parent; }
    void setParent(WindowBase* parent) { m_parent = parent; }
    // With this set before creation, the object is deleted together with its native window.
    bool deleteWithNativeWindow() const { return m_deleteWithNativeWindow; }
    void setDeleteWithNativeWindow(bool deleteWithNativeWindow) { m_deleteWithNativeWindow = deleteWithNativeWindow; }
    bool isLayered() const { return m_layered; }
    bool isLayeredPainting() const { return m_layeredPainting; }
    // Set by the implementation when it makes a layered window.
    void setLayered(bool layered) { m_layered = m_layeredPainting = layered; }

    // Forwards to the implementation.
    bool updateLayered(const Picture& picture);
    bool isVisible() const;
    void setTitle(std::string_view title);
    void setIcon(const GP::ResourceModule& module, int32_t iconId);
    void invalidate();
    void invalidateRect(const GP::Rect& logical);
    void invalidateRegion(const GP::Region& logical);
    void updateNow();
    // Client size in logical units, or with flags as the implementation takes them.
    GP::Size size(uint32_t flags = 1) const;
    void setRect(const GP::Rect& rect, uint32_t flags);
    void setSizePixels(GP::Size size, uint32_t flags = 1);
    float renderScale() const;
    float dpiScale() const;
    GP::Point clientPointToScreen(GP::Point logical) const;
    void focus();
    void focusRoot();
    void beginRelativeMouse();
    void endRelativeMouse();
    // Takes the pointer and the keyboard for this window, or lets them go; true while held.
    bool grabInput(bool grab);
    // Moves the system pointer to a point of the screen (pixels).
    void setCursorPosition(GP::Point screenPixels);
    uintptr_t nativeHandle() const;
    void destroy();

private:
    DETAIL::WindowImpl* m_impl = nullptr;
    WindowBase* m_parent = nullptr;
    bool m_deleteWithNativeWindow = false;
    bool m_layered = false;
    bool m_layeredPainting = false;
};

}  // namespace Orv::UIA
