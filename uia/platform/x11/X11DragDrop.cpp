/*
 * Joins the two sides of drag and drop and passes drags, events and departing objects on to them.
 * The target side is given the source side, so that it can ask about a drag started here.
 */
#include "uia/platform/x11/X11DragDrop.h"

#include "uia/platform/x11/WindowImplBaseX11.h"
#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/WindowBase.h"

namespace Orv::UIA::DETAIL {

X11DragDrop::X11DragDrop(X11WindowSystem& system, const X11ClipboardAtoms& atoms)
    : m_system(system),
      m_dnd(X11DndAtoms::intern(system.display())),
      m_source(system.connection(), m_dnd, atoms, *this),
      m_target(system.connection(), m_dnd, atoms, *this, m_source,
               [&system](::Window window) { return system.windowFor(window); }) {}

bool X11DragDrop::startDrag(WindowBase& window, EventTarget& source, std::shared_ptr<LocalDragData> data,
                            uint32_t allowedEffects, const Picture* image) {
    // A window without an X11 implementation gives null here, and no drag starts.
    auto* origin = dynamic_cast<WindowImplBaseX11*>(window.impl());
    return origin != nullptr && m_source.start(*origin, source, std::move(data), allowedEffects, image);
}

void X11DragDrop::forget(EventTarget& object) {
    m_target.forget(object);
    m_source.forget(object);
}

bool X11DragDrop::handleXEvent(const XEvent& event) {
    // The source side is asked first; an event it claims does not reach the target side.
    return m_source.handleXEvent(event) || m_target.handleXEvent(event);
}

void X11DragDrop::windowGone(WindowImplBaseX11& window) {
    m_target.windowGone(window);
    m_source.windowGone(window);
}

}  // namespace Orv::UIA::DETAIL
