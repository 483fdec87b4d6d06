#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/dragdrop/LocalDragData.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11DndAtoms.h"
#include "uia/platform/x11/X11DragImage.h"
#include "uia/platform/x11/X11IncrSender.h"
#include "uia/platform/x11/X11SelectionOwner.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace Orv::UIA {
class DragDrop;
class EventTarget;
class Picture;
}  // namespace Orv::UIA

namespace Orv::UIA::DETAIL {

class WindowImplBaseX11;

// The source side of an XDND drag started in one of our windows. The pointer and the keyboard are
// held for the drag; each move looks for the XDND-aware window under the pointer (ours or another
// program's) and speaks the protocol with it from a hidden window of ours, which also owns
// XdndSelection and answers the target's requests for the data. Releasing the button drops where
// a target accepted, Escape cancels, and the source hears eDragFinished with the final effect.
class X11DragSource : public ILoopSource {
public:
    // How long a target may take to answer the last position once the button is released, and
    // to say it finished with a drop.
    static constexpr std::chrono::milliseconds kAnswerTimeout{5000};
    // How deep the window tree is searched for an XDND-aware window.
    static constexpr int kMostSearchDepth = 16;

    X11DragSource(X11Connection& connection, const X11DndAtoms& dnd, const X11ClipboardAtoms& atoms,
                  DragDrop& dragDrop);
    ~X11DragSource() override;
    X11DragSource(const X11DragSource&) = delete;
    X11DragSource& operator=(const X11DragSource&) = delete;

    bool start(WindowImplBaseX11& origin, EventTarget& source, std::shared_ptr<LocalDragData> data,
               uint32_t allowedEffects, const Picture* image);
    bool isDragging() const { return m_drag.has_value(); }

    // What a drop target of this process needs to know about a drag whose messages come from
    // `sourceWindow`: null when that is not our running drag.
    struct tLocalDrag {
        std::shared_ptr<LocalDragData> data;
        WindowImplBaseX11* origin;
        uint32_t allowedEffects;
    };
    std::optional<tLocalDrag> localDrag(::Window sourceWindow) const;

    // Pointer and key events while a drag runs, the target's messages to our hidden window and the
    // requests for the drag's selection; true when the event was the drag's.
    bool handleXEvent(const XEvent& event);
    // The window the drag started in is going: the drag ends as cancelled.
    void windowGone(WindowImplBaseX11& window);
    // The source is going: it hears nothing more and its drag ends as cancelled.
    void forget(EventTarget& object);

    // ILoopSource: a target that does not answer in time ends the drag.
    std::optional<GP::Clock::TimePoint> nextDeadline() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    // Released while the target had not answered the last position, the drag waits for that
    // answer to know whether it drops.
    enum class ePhase { eDragging, eAwaitingStatus, eAwaitingFinish };

    struct tDrag {
        EventTarget* source = nullptr;
        std::shared_ptr<LocalDragData> data;
        // The targets the data is offered as, in XdndTypeList and in XdndEnter.
        std::vector<Atom> types;
        uint32_t allowedEffects = 0;
        WindowImplBaseX11* origin = nullptr;
        std::unique_ptr<X11DragImage> image;
        ePhase phase = ePhase::eDragging;
        // The XDND-aware window under the pointer and the version we speak with it.
        ::Window target = None;
        long version = 0;
        bool statusPending = false;
        bool accepted = false;
        Atom acceptedAction = None;
        // A move that came while the target had not answered the last position yet.
        std::optional<XMotionEvent> queuedMove;
        Time releaseTime = CurrentTime;
        // Until when the target's answer is awaited.
        GP::Clock::TimePoint deadline;
    };

    void move(int rootX, int rootY, unsigned state, Time time);
    void release(Time time);
    // Drops where the target accepted, or leaves it.
    void dropOrLeave(Time time);
    void sendEnter();
    void sendPosition(int rootX, int rootY, unsigned state, Time time);
    void sendLeave();
    void noteStatus(const XClientMessageEvent& message);
    void noteFinished(const XClientMessageEvent& message);
    // The XDND-aware window at the root position and its version; None when there is none.
    std::pair<::Window, long> awareWindowAt(int rootX, int rootY);
    long awareVersion(::Window window);
    // The effect the pointer's modifier state asks for among the allowed ones.
    uint32_t requestedEffect(unsigned state) const;
    // Gives the pointer and keyboard back and takes the drag image away.
    void letGo();
    // Leaves the target the pointer is over, unless the drop went to it already, and ends the
    // drag as cancelled.
    void cancel();
    // Ends the drag and tells the source; the drag is over before the source hears of it.
    void finish(uint32_t effect);
    // The targets `data` is offered as, also put in our window's XdndTypeList.
    std::vector<Atom> offerTypes(const LocalDragData& data);

    X11Connection& m_connection;
    const X11DndAtoms& m_dnd;
    const X11ClipboardAtoms& m_atoms;
    DragDrop& m_dragDrop;
    ::Window m_window;
    X11IncrSender m_sender;
    X11SelectionOwner m_selection;
    std::optional<tDrag> m_drag;
};

}  // namespace Orv::UIA::DETAIL
