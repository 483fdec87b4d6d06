/*
 * Passes OLE's questions during a drag on to DragDropWin32; after detach() the pointer is null, so
 * the drag is cancelled and no feedback is shown.
 */
#include "uia/platform/win32/DropSourceWin32.h"

#include "uia/platform/win32/DragDropWin32.h"

namespace Orv::UIA::DETAIL {

HRESULT STDMETHODCALLTYPE DropSourceWin32::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (m_dragDrop == nullptr) return DRAGDROP_S_CANCEL;
    return m_dragDrop->continueDrag(escapePressed != FALSE, keyState);
}

HRESULT STDMETHODCALLTYPE DropSourceWin32::GiveFeedback(DWORD) {
    if (m_dragDrop != nullptr) m_dragDrop->showFeedback();
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

}  // namespace Orv::UIA::DETAIL
