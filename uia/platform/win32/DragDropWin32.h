#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/dragdrop/LocalDragData.h"
#include "uia/platform/win32/DragImageWin32.h"

#include <memory>
#include <optional>
#include <vector>

#include <windows.h>

#include <objidl.h>

namespace Orv::UIA::DETAIL {

class DropTargetWin32;
class WindowImplBaseWin32;

// Drag and drop through OLE on the UI thread. A drag of ours runs inside DoDragDrop, the system's
// own modal loop, from startDrag until the button comes up or Escape is pressed (the loop's
// sources and timers wait meanwhile, as while a window is moved); the source hears eDragFinished
// from the loop afterwards. Our windows that take drops have a DropTargetWin32 registered with
// OLE, which serves drags of ours and of other programs alike.
class DragDropWin32 : public DragDrop, public ILoopSource {
public:
    // Starts OLE on this thread; null when it cannot (the thread's apartment is a multithreaded one).
    static std::unique_ptr<DragDropWin32> start(HINSTANCE instance, const wchar_t* imageClass);
    ~DragDropWin32() override;
    DragDropWin32(const DragDropWin32&) = delete;
    DragDropWin32& operator=(const DragDropWin32&) = delete;

    bool startDrag(WindowBase& window, EventTarget& source, std::shared_ptr<LocalDragData> data,
                   uint32_t allowedEffects, const Picture* image) override;
    bool isDragging() const override { return m_drag.has_value(); }
    void forget(EventTarget& object) override;

    // Registers a drop target for the window, which takes drops until it goes.
    void acceptDropsOn(WindowImplBaseWin32& window);
    void windowGone(WindowImplBaseWin32& window);

    // What a drop target needs of our running drag when `object` is its data; none for any other.
    struct tLocalDrag {
        std::shared_ptr<LocalDragData> data;
        WindowImplBaseWin32* origin;
    };
    std::optional<tLocalDrag> localDrag(IDataObject* object) const;
    // The drop source's questions: whether the drag goes on (Escape or a source that went
    // cancels, no button held drops), and the picture beside the pointer.
    HRESULT continueDrag(bool escapePressed, DWORD keyState);
    void showFeedback();

    // OLE's effects and key states in the layer's terms, and back.
    static uint32_t effectsOf(DWORD oleEffects);
    static DWORD dropEffectsOf(uint32_t effects);
    static uint32_t modifiersOf(DWORD keyState);

    // ILoopSource: the end of a drag is told from the loop.
    bool hasPendingEvents() const override { return !m_finished.empty(); }
    void dispatch(bool signalled, GP::Clock::TimePoint now) override;

private:
    DragDropWin32(HINSTANCE instance, const wchar_t* imageClass);
    // Revokes the target's registration and gives our reference back; calls OLE still makes of
    // it do nothing.
    static void letGoOf(DropTargetWin32& target);

    struct tDrag {
        EventTarget* source = nullptr;
        std::shared_ptr<LocalDragData> data;
        WindowImplBaseWin32* origin = nullptr;
        IDataObject* object = nullptr;
        std::unique_ptr<DragImageWin32> image;
        bool asked = false;
        bool cancelled = false;
    };
    struct tFinished {
        EventTarget* source;
        std::shared_ptr<LocalDragData> data;
        uint32_t allowedEffects;
        uint32_t effect;
        WindowImplBaseWin32* origin;
    };

    HINSTANCE m_instance;
    const wchar_t* m_imageClass;
    std::optional<tDrag> m_drag;
    std::vector<tFinished> m_finished;
    // Each holds the reference we made it with until its window goes.
    std::vector<DropTargetWin32*> m_targets;
};

}  // namespace Orv::UIA::DETAIL
