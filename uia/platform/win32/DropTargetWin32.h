#pragma once

#include "uia/dragdrop/DropFollower.h"
#include "uia/platform/win32/ComObjectWin32.h"

#include <memory>
#include <optional>

#include <windows.h>

#include <oleidl.h>

namespace Orv::UIA {
class EventTarget;
}

namespace Orv::UIA::DETAIL {

class DragDropWin32;
class WindowImplBaseWin32;

// The drop target OLE calls for one of our windows that take drops: enter, moves and the drop
// become hovers, the drop and exits through a DropFollower, with the pointer in the window's
// logical units and Shift, Ctrl and Alt from the drag's key state. A drag of ours is known by its
// data object and brings its data directly; one that carries a dragged object is refused
// outside the window it began in. Another program's data is read from its data object. OLE may
// call after the window is gone (it holds the target until the drag ends): such calls take no
// drop and tell nobody.
class DropTargetWin32 final : public ComObjectWin32<DropTargetWin32, IDropTarget> {
public:
    static constexpr const IID& kInterfaceId = IID_IDropTarget;

    DropTargetWin32(DragDropWin32& dragDrop, WindowImplBaseWin32& window);

    WindowImplBaseWin32* window() const { return m_window; }
    // The window is going: the drag over it ends without a word to it, and later calls do nothing.
    void detach();
    void forget(EventTarget& object);

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* object, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* object, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    struct tIncoming {
        std::shared_ptr<DropFollower> follower;
        bool refused = false;
    };

    // Asks the window at the point; the effect it accepted.
    uint32_t hover(DWORD keyState, POINTL point, DWORD allowed);
    void endIncoming();

    DragDropWin32* m_dragDrop;
    WindowImplBaseWin32* m_window;
    std::optional<tIncoming> m_incoming;
};

}  // namespace Orv::UIA::DETAIL
