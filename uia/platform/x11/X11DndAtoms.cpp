/*
 * Translates between XDND action atoms and the program's drop effects, and builds the protocol's
 * client messages. One request interns the atoms into a plain struct; the conversions and the
 * sending read them from there and keep no state.
 */
#include "uia/platform/x11/X11DndAtoms.h"

#include "uia/dragdrop/DragDropEvents.h"
#include "uia/platform/x11/X11Connection.h"

#include <algorithm>
#include <array>

namespace Orv::UIA::DETAIL {

X11DndAtoms X11DndAtoms::intern(Display* display) {
    std::array<const char*, 12> names = {"XdndAware",    "XdndEnter",      "XdndPosition",   "XdndStatus",
                                         "XdndLeave",    "XdndDrop",       "XdndFinished",   "XdndSelection",
                                         "XdndTypeList", "XdndActionCopy", "XdndActionMove", "XdndActionLink"};
    // The indexes below follow the order of `names`, so a name moved or inserted there has to move
    // here too.
    std::array<Atom, names.size()> atoms{};
    XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False, atoms.data());
    X11DndAtoms interned{};
    interned.aware = atoms[0];
    interned.enter = atoms[1];
    interned.position = atoms[2];
    interned.status = atoms[3];
    interned.leave = atoms[4];
    interned.drop = atoms[5];
    interned.finished = atoms[6];
    interned.selection = atoms[7];
    interned.typeList = atoms[8];
    interned.actionCopy = atoms[9];
    interned.actionMove = atoms[10];
    interned.actionLink = atoms[11];
    return interned;
}

uint32_t X11DndAtoms::effectOf(Atom action) const {
    if (action == actionMove) return eDropMove;
    if (action == actionLink) return eDropLink;
    return eDropCopy;
}

// Several effects still yield one action, tested in the order copy, move, link: copy with move
// gives actionCopy, move with link gives actionMove.
Atom X11DndAtoms::actionOf(uint32_t effect) const {
    if ((effect & eDropCopy) != 0) return actionCopy;
    if ((effect & eDropMove) != 0) return actionMove;
    if ((effect & eDropLink) != 0) return actionLink;
    return actionCopy;
}

void X11DndAtoms::send(X11Connection& connection, ::Window to, Atom type, const std::array<long, 5>& data) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = connection.display();
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    // With NoEventMask the event goes to the client that created the window, whatever events it
    // selected.
    connection.withoutErrors([&] { XSendEvent(connection.display(), to, False, NoEventMask, &event); });
}

}  // namespace Orv::UIA::DETAIL
