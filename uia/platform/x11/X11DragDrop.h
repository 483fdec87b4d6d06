#pragma once

#include "uia/dragdrop/DragDrop.h"
#include "uia/platform/x11/X11DndAtoms.h"
#include "uia/platform/x11/X11DragSource.h"
#include "uia/platform/x11/X11DropTarget.h"

namespace Orv::UIA::DETAIL {

class X11Clipboard;
class X11WindowSystem;
class WindowImplBaseX11;

// Drag and drop on an X server through XDND version 5: the source side for drags started in our
// windows and the target side for our windows that take drops.
class X11DragDrop : public DragDrop {
public:
    X11DragDrop(X11WindowSystem& system, const X11ClipboardAtoms& atoms);

    bool startDrag(WindowBase& window, EventTarget& source, std::shared_ptr<LocalDragData> data,
                   uint32_t allowedEffects, const Picture* image) override;
    bool isDragging() const override { return m_source.isDragging(); }
    void forget(EventTarget& object) override;

    void acceptDropsOn(::Window window) { m_target.acceptDropsOn(window); }
    // The events of a running drag and of drops; true when the event was drag and drop's.
    bool handleXEvent(const XEvent& event);
    void windowGone(WindowImplBaseX11& window);

private:
    X11WindowSystem& m_system;
    X11DndAtoms m_dnd;
    X11DragSource m_source;
    X11DropTarget m_target;
};

}  // namespace Orv::UIA::DETAIL
