#pragma once

#include "uia/dragdrop/DragData.h"
#include "uia/dragdrop/DragDropEvents.h"
#include "uia/dragdrop/DropFollower.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11DndAtoms.h"
#include "uia/platform/x11/X11DropData.h"
#include "uia/platform/x11/X11SelectionReader.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Orv::UIA {
class DragDrop;
class EventTarget;
}  // namespace Orv::UIA

namespace Orv::UIA::DETAIL {

class X11DragSource;
class WindowImplBaseX11;

// The target side of XDND for our windows that take drops: a source's messages become
// eDragHover to the window under the pointer, eDragDrop and eDragExit to the target a hover
// named, and the status and finished answers the source waits for. The source is another
// program or our own drag; what another program says is checked (its window, its version, its
// types), and a source that goes away ends its drag as if it had left.
class X11DropTarget {
public:
    // The most types a source's XdndTypeList is read for.
    static constexpr long kMostTypes = 256;

    X11DropTarget(X11Connection& connection, const X11DndAtoms& dnd, const X11ClipboardAtoms& atoms, DragDrop& dragDrop,
                  const X11DragSource& localSource, std::function<WindowImplBaseX11*(::Window)> windowFor);
    ~X11DropTarget();
    X11DropTarget(const X11DropTarget&) = delete;
    X11DropTarget& operator=(const X11DropTarget&) = delete;

    // Marks the window as one that takes drops.
    void acceptDropsOn(::Window window);
    // XDND messages to our windows, the end of the watched source window and the events of our
    // reading window; true when the event was the drop target's.
    bool handleXEvent(const XEvent& event);
    void windowGone(WindowImplBaseX11& window);
    void forget(EventTarget& object);

private:
    struct tIncoming {
        ::Window source = None;
        long version = 0;
        WindowImplBaseX11* window = nullptr;
        std::shared_ptr<DragData> data;
        // Another program's data, read from the server; null for our own drag, whose data comes
        // without it.
        X11DropData* foreign = nullptr;
        uint32_t allowedEffects = eDropNone;
        // A drag of this process's private format from another of our windows is not taken.
        bool refused = false;
        // Another program's source window is watched for its destruction; the event bits that
        // watch added to what we ask of it.
        std::optional<long> watchBits;
        std::shared_ptr<DropFollower> follower;
    };

    void enter(WindowImplBaseX11& window, const XClientMessageEvent& message);
    void position(const XClientMessageEvent& message);
    void drop(const XClientMessageEvent& message);
    // The source left or went away: the target hears eDragExit and the drag is forgotten.
    void end();
    std::vector<Atom> offeredTypes(const XClientMessageEvent& message);
    // The pointer position and modifiers of a position message, for our window.
    void locate(const XClientMessageEvent& message, tDragDropEventData& event);
    void sendStatus(bool accepts, Atom action);
    void sendFinished(bool accepted, Atom action);
    bool isFromSource(const XClientMessageEvent& message) const;

    X11Connection& m_connection;
    const X11DndAtoms& m_dnd;
    const X11ClipboardAtoms& m_atoms;
    DragDrop& m_dragDrop;
    const X11DragSource& m_localSource;
    std::function<WindowImplBaseX11*(::Window)> m_windowFor;
    ::Window m_readerWindow;
    X11SelectionReader m_reader;
    std::optional<tIncoming> m_incoming;
};

}  // namespace Orv::UIA::DETAIL
