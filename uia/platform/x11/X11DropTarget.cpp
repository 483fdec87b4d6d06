/*
 * Takes the target's part in XDND for our windows. Client messages come in through handleXEvent,
 * which lets an enter message build a new drag in m_incoming and passes position, leave and drop
 * on only when they come from that drag's source and name the window it entered. The drag's
 * DropFollower turns them into events for the handlers, and its answer goes back to the source as
 * a status or finished message. Handlers run inside those calls and may end or replace the drag,
 * so m_incoming is checked again after hover, drop and end before it is used.
 */
#include "uia/platform/x11/X11DropTarget.h"

#include "gp/common/Trace.h"
#include "uia/app/EventTarget.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/input/Modifiers.h"
#include "uia/platform/x11/WindowImplBaseX11.h"
#include "uia/platform/x11/X11DragSource.h"
#include "uia/platform/x11/X11KeyTranslator.h"
#include "uia/window/WindowBase.h"

#include <X11/Xatom.h>

namespace Orv::UIA::DETAIL {

namespace {

// Shift, Ctrl and Alt are what a drop looks at.
constexpr uint32_t kDropModifiers = eModifierShift | eModifierCtrl | eModifierAlt;

}  // namespace

// The reader is handed m_readerWindow, so that member has to stay declared before m_reader in the
// class. The atoms, the drag-drop object and the local source are kept as references and must
// outlive this object.
X11DropTarget::X11DropTarget(X11Connection& connection, const X11DndAtoms& dnd, const X11ClipboardAtoms& atoms,
                             DragDrop& dragDrop, const X11DragSource& localSource,
                             std::function<WindowImplBaseX11*(::Window)> windowFor)
    : m_connection(connection),
      m_dnd(dnd),
      m_atoms(atoms),
      m_dragDrop(dragDrop),
      m_localSource(localSource),
      m_windowFor(std::move(windowFor)),
      m_readerWindow(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0, 1, 1, 0, 0, 0)),
      m_reader(connection, atoms, m_readerWindow) {
    // Never mapped: a drop's data is converted into its property.
    XSelectInput(connection.display(), m_readerWindow, PropertyChangeMask);
}

X11DropTarget::~X11DropTarget() { XDestroyWindow(m_connection.display(), m_readerWindow); }

void X11DropTarget::acceptDropsOn(::Window window) {
    // Xlib takes the items of a format 32 property as longs, even where a long has 64 bits, so the
    // version must not be a narrower type.
    const long version = X11DndAtoms::kVersion;
    XChangeProperty(m_connection.display(), window, m_dnd.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

bool X11DropTarget::handleXEvent(const XEvent& event) {
    // Events of the reading window are claimed whatever their type, so the rest of the program
    // does not see them.
    if (event.xany.window == m_readerWindow) return true;
    if (event.type == DestroyNotify && m_incoming && event.xdestroywindow.window == m_incoming->source) {
        GP::trace(X11DndAtoms::kTraceChannel, "the drag's source went away");
        // The source window no longer exists, so there is no event mask to restore; with the bits
        // cleared, end() leaves it alone.
        m_incoming->watchBits.reset();
        end();
        return true;
    }
    // The fields are read as data.l below, which holds only for messages of format 32.
    if (event.type != ClientMessage || event.xclient.format != 32) return false;
    const XClientMessageEvent& message = event.xclient;
    const Atom type = message.message_type;
    if (type != m_dnd.enter && type != m_dnd.position && type != m_dnd.leave && type != m_dnd.drop) return false;
    WindowImplBaseX11* window = m_windowFor(message.window);
    if (window == nullptr) return true;
    if (type == m_dnd.enter) {
        enter(*window, message);
    } else if (!isFromSource(message) || m_incoming->window != window) {
        // Not the drag we follow, or for another window than it entered.
    } else if (type == m_dnd.position) {
        position(message);
    } else if (type == m_dnd.drop) {
        drop(message);
    } else {
        // Only a leave message gets here: the other three types are handled above and everything
        // else was turned away earlier.
        end();
    }
    return true;
}

bool X11DropTarget::isFromSource(const XClientMessageEvent& message) const {
    // Field 0 of each message from a source names its window. The result is false when no drag is
    // followed, which is what lets handleXEvent look into m_incoming after this check.
    return m_incoming && static_cast<::Window>(message.data.l[0]) == m_incoming->source;
}

void X11DropTarget::enter(WindowImplBaseX11& window, const XClientMessageEvent& message) {
    const long version = (message.data.l[1] >> X11DndAtoms::kVersionShift) & X11DndAtoms::kVersionMask;
    if (version < X11DndAtoms::kOldestVersion) {
        GP::trace(X11DndAtoms::kTraceChannel, "a drag of an XDND version older than 3 is not taken");
        return;
    }
    // A source may enter without the previous drag having left; the old target is told of the end
    // before the new drag takes its place.
    if (m_incoming) end();
    tIncoming incoming;
    incoming.source = static_cast<::Window>(message.data.l[0]);
    incoming.version = std::min(version, X11DndAtoms::kVersion);
    incoming.window = &window;
    // For our own drag the data object is shared directly and no selection is read, so foreign
    // stays null. A private-format object is refused everywhere but in the window its drag started
    // from.
    if (std::optional<X11DragSource::tLocalDrag> local = m_localSource.localDrag(incoming.source)) {
        incoming.data = local->data;
        incoming.allowedEffects = local->allowedEffects;
        incoming.refused = local->data->internalObject() != nullptr && local->origin != &window;
    } else {
        // Its destruction ends the drag, so a source that goes away mid-drag leaves nothing behind.
        incoming.watchBits = m_connection.addEventBits(incoming.source, StructureNotifyMask);
        // Without a watch the source's end would go unnoticed. m_incoming stays empty, so later
        // messages from this source are ignored.
        if (!incoming.watchBits) {
            GP::trace(X11DndAtoms::kTraceChannel, "the drag's source went away before it entered");
            return;
        }
        auto foreign =
            std::make_shared<X11DropData>(m_connection, m_atoms, m_reader, m_dnd.selection, offeredTypes(message));
        // A plain pointer to the object that data owns, valid as long as the drag; it is kept to
        // reach setTime.
        incoming.foreign = foreign.get();
        incoming.data = std::move(foreign);
    }
    incoming.follower = std::make_shared<DropFollower>(m_dragDrop, window, incoming.data);
    m_incoming = std::move(incoming);
}

std::vector<Atom> X11DropTarget::offeredTypes(const XClientMessageEvent& message) {
    std::vector<Atom> types;
    // XdndEnter has room for three types. With more, the flag is set and the full list is read
    // from a property of the source's window, which may vanish at any time, hence the error trap.
    if ((message.data.l[1] & X11DndAtoms::kMoreThanThreeTypes) != 0) {
        std::vector<long> listed;
        m_connection.withoutErrors([&] {
            listed =
                m_connection.readLongs(static_cast<::Window>(message.data.l[0]), m_dnd.typeList, XA_ATOM, kMostTypes);
        });
        types.assign(listed.begin(), listed.end());
    } else {
        for (int field = X11DndAtoms::kFirstTypeField; field < X11DndAtoms::kFirstTypeField + X11DndAtoms::kTypeFields;
             ++field) {
            if (message.data.l[field] != None) types.push_back(static_cast<Atom>(message.data.l[field]));
        }
    }
    return types;
}

void X11DropTarget::locate(const XClientMessageEvent& message, tDragDropEventData& event) {
    Display* display = m_connection.display();
    // The root position is packed into one field, x in the upper 16 bits and y in the lower:
    // 0x012C00C8 is x 300, y 200.
    const int rootX = static_cast<int>((message.data.l[2] >> X11DndAtoms::kPositionShift) & X11DndAtoms::kPositionMask);
    const int rootY = static_cast<int>(message.data.l[2] & X11DndAtoms::kPositionMask);
    int x = 0, y = 0;
    ::Window child = None;
    // Starts at zero, as x and y do, so that a failed call leaves defined values: no modifiers and
    // the window's origin.
    unsigned state = 0;
    m_connection.withoutErrors([&] {
        XTranslateCoordinates(display, m_connection.root(), m_incoming->window->xWindow(), rootX, rootY, &x, &y,
                              &child);
        // The source's message does not carry the modifiers; the pointer's state has them.
        ::Window root = None;
        // The queried coordinates are dropped: the position comes from the message, and only the
        // state is taken from the server.
        int pointerX = 0, pointerY = 0, windowX = 0, windowY = 0;
        XQueryPointer(display, m_connection.root(), &root, &child, &pointerX, &pointerY, &windowX, &windowY, &state);
    });
    const GP::Point logical = m_incoming->window->clientPointToLogical({x, y});
    event.x = logical.x;
    event.y = logical.y;
    event.modifiers = modifierWord(X11KeyTranslator::modifiersOf(state)) & kDropModifiers;
}

void X11DropTarget::position(const XClientMessageEvent& message) {
    const Time time = static_cast<Time>(message.data.l[3]);
    // Set before the handlers run, because one of them may ask for the text or files during the
    // hover, and the selection is read as of this time.
    if (m_incoming->foreign != nullptr) m_incoming->foreign->setTime(time);
    // Even a refused drag gets its answer, since the source waits for a status after a position.
    if (m_incoming->refused) {
        sendStatus(false, None);
        return;
    }
    // Another program asks for one action; our own drag says what it allows.
    const uint32_t requested = m_incoming->version >= 2 ? m_dnd.effectOf(static_cast<Atom>(message.data.l[4]))
                                                        : static_cast<uint32_t>(eDropCopy);
    // The single action asked for is also all that is allowed, renewed with each position because
    // the source may change it on the way.
    if (m_incoming->foreign != nullptr) m_incoming->allowedEffects = requested;
    tDragDropEventData hover;
    locate(message, hover);
    // A handler may end this drag; the follower stays alive until the call returns.
    const std::shared_ptr<DropFollower> follower = m_incoming->follower;
    const uint32_t effect = follower->hover(hover, m_incoming->allowedEffects, requested);
    // Comparing followers also catches a handler under which this drag ended and another entered;
    // the status would otherwise go to the wrong source.
    if (!m_incoming || m_incoming->follower != follower) return;
    sendStatus(effect != eDropNone, effect != eDropNone ? m_dnd.actionOf(effect) : None);
}

void X11DropTarget::drop(const XClientMessageEvent& message) {
    // A drop message carries its time in field 2, not in field 3 as a position does. It has no
    // coordinates, so the follower drops without being given any.
    if (m_incoming->foreign != nullptr) m_incoming->foreign->setTime(static_cast<Time>(message.data.l[2]));
    if (m_incoming->refused) {
        sendFinished(false, None);
        end();
        return;
    }
    const std::shared_ptr<DropFollower> follower = m_incoming->follower;
    const uint32_t performed = follower->drop();
    if (!m_incoming || m_incoming->follower != follower) return;
    // Must come before end(), which clears the source and window the answer is addressed with.
    sendFinished(performed != eDropNone, performed != eDropNone ? m_dnd.actionOf(performed) : None);
    end();
}

void X11DropTarget::sendStatus(bool accepts, Atom action) {
    // Positions are asked for even when the drop is not accepted, so the answer can change as the
    // pointer moves. The two zeros in the message leave its quiet rectangle empty.
    const long flags = X11DndAtoms::kWantsPositions | (accepts ? X11DndAtoms::kAccepted : 0);
    m_dnd.send(m_connection, m_incoming->source, m_dnd.status,
               {static_cast<long>(m_incoming->window->xWindow()), flags, 0, 0, static_cast<long>(action)});
}

void X11DropTarget::sendFinished(bool accepted, Atom action) {
    m_dnd.send(m_connection, m_incoming->source, m_dnd.finished,
               {static_cast<long>(m_incoming->window->xWindow()), accepted ? X11DndAtoms::kAccepted : 0,
                static_cast<long>(action), 0, 0});
}

void X11DropTarget::end() {
    if (!m_incoming) return;
    // Holds the follower while its handlers run, as they may come back here and reset m_incoming;
    // the check after the call then stops this outer run from clearing a newer drag.
    const std::shared_ptr<DropFollower> follower = m_incoming->follower;
    follower->end();
    if (!m_incoming || m_incoming->follower != follower) return;
    // Takes back only the bits the watch added, so other interest in the same window is kept.
    if (m_incoming->watchBits) m_connection.removeEventBits(m_incoming->source, *m_incoming->watchBits);
    m_incoming.reset();
}

void X11DropTarget::windowGone(WindowImplBaseX11& window) {
    if (!m_incoming || m_incoming->window != &window) return;
    // The window cannot hear of it any more; its targets are its own.
    m_incoming->follower->windowGone();
    end();
}

void X11DropTarget::forget(EventTarget& object) {
    // Only the follower lets go of the object; the incoming drag itself goes on.
    if (m_incoming) m_incoming->follower->forget(object);
}

}  // namespace Orv::UIA::DETAIL
