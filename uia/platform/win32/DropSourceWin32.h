#pragma once

#include "uia/platform/win32/ComObjectWin32.h"

#include <windows.h>

#include <oleidl.h>

namespace Orv::UIA::DETAIL {

class DragDropWin32;

// The source OLE asks, while a drag of ours runs, whether the drag goes on and how it looks; the
// drag drop of the window system answers. Calls after the drag (OLE may keep the object a little
// longer) answer that it is over.
class DropSourceWin32 final : public ComObjectWin32<DropSourceWin32, IDropSource> {
public:
    static constexpr const IID& kInterfaceId = IID_IDropSource;

    explicit DropSourceWin32(DragDropWin32& dragDrop) : m_dragDrop(&dragDrop) {}

    void detach() { m_dragDrop = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    DragDropWin32* m_dragDrop;
};

}  // namespace Orv::UIA::DETAIL
