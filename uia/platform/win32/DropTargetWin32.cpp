/*
 * Turns OLE's calls into calls on a DropFollower that lives from DragEnter to the drop, the leave
 * or detach(). DragEnter picks the data and makes the follower, hover() asks it for an effect at a
 * point, and endIncoming() closes it. Handlers run inside these calls and may end the drag
 * themselves, so methods keep their own shared reference and compare it with m_incoming
 * afterwards.
 */
#include "uia/platform/win32/DropTargetWin32.h"

#include "uia/dragdrop/DropEffects.h"
#include "uia/input/Modifiers.h"
#include "uia/platform/win32/DragDropWin32.h"
#include "uia/platform/win32/DropDataWin32.h"
#include "uia/platform/win32/WindowImplBaseWin32.h"

namespace Orv::UIA::DETAIL {

DropTargetWin32::DropTargetWin32(DragDropWin32& dragDrop, WindowImplBaseWin32& window)
    : m_dragDrop(&dragDrop), m_window(&window) {}

void DropTargetWin32::detach() {
    // The follower hears that the window is gone before it is dropped, in place of the end() that
    // endIncoming() would send.
    if (m_incoming) m_incoming->follower->windowGone();
    m_incoming.reset();
    m_window = nullptr;
    m_dragDrop = nullptr;
}

void DropTargetWin32::forget(EventTarget& object) {
    if (m_incoming) m_incoming->follower->forget(object);
}

HRESULT STDMETHODCALLTYPE DropTargetWin32::DragEnter(IDataObject* object, DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    // OLE passes the source's allowed effects in through the variable that carries the answer out,
    // so they are saved before it is cleared.
    const DWORD allowed = *effect;
    *effect = DROPEFFECT_NONE;
    if (m_window == nullptr || object == nullptr) return S_OK;
    endIncoming();
    tIncoming incoming;
    std::shared_ptr<DragData> data;
    if (std::optional<DragDropWin32::tLocalDrag> local = m_dragDrop->localDrag(object)) {
        data = local->data;
        // Both conditions must hold: a local drag of plain text is taken in any window. A refused
        // drag is still stored, and hover() answers eDropNone for it.
        incoming.refused = local->data->internalObject() != nullptr && local->origin != m_window;
    } else {
        data = std::make_shared<DropDataWin32>(*object);
    }
    incoming.follower = std::make_shared<DropFollower>(*m_dragDrop, *m_window, std::move(data));
    m_incoming = std::move(incoming);
    *effect = DragDropWin32::dropEffectsOf(hover(keyState, point, allowed));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTargetWin32::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = DragDropWin32::dropEffectsOf(hover(keyState, point, *effect));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTargetWin32::DragLeave() {
    endIncoming();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTargetWin32::Drop(IDataObject*, DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    // The drop lands where the pointer is now, which the last move may not have told.
    hover(keyState, point, *effect);
    *effect = DROPEFFECT_NONE;
    if (!m_incoming) return S_OK;
    const std::shared_ptr<DropFollower> follower = m_incoming->follower;
    const uint32_t performed = follower->drop();
    // If a handler has ended this drag or a new one has taken its place, m_incoming no longer
    // holds this follower and must be left alone.
    if (m_incoming && m_incoming->follower == follower) endIncoming();
    *effect = DragDropWin32::dropEffectsOf(performed);
    return S_OK;
}

uint32_t DropTargetWin32::hover(DWORD keyState, POINTL point, DWORD allowed) {
    if (!m_incoming || m_incoming->refused || m_window == nullptr || m_window->hwnd() == nullptr) return eDropNone;
    // OLE gives the point in screen pixels; it becomes client pixels first and logical units after
    // that.
    POINT client{point.x, point.y};
    ::ScreenToClient(m_window->hwnd(), &client);
    const GP::Point logical = m_window->clientPointToLogical({client.x, client.y});
    tDragDropEventData event;
    event.x = logical.x;
    event.y = logical.y;
    event.modifiers = DragDropWin32::modifiersOf(keyState);
    const uint32_t allowedEffects = DragDropWin32::effectsOf(allowed);
    // A handler may end this drag; the follower stays alive until the call returns.
    const std::shared_ptr<DropFollower> follower = m_incoming->follower;
    return follower->hover(event, allowedEffects, requestedDropEffect(event.modifiers, allowedEffects));
}

void DropTargetWin32::endIncoming() {
    if (!m_incoming) return;
    const std::shared_ptr<DropFollower> follower = m_incoming->follower;
    follower->end();
    if (m_incoming && m_incoming->follower == follower) m_incoming.reset();
}

}  // namespace Orv::UIA::DETAIL
