#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>

namespace Orv::UIA::DETAIL {

class X11Connection;

// The atoms of the XDND protocol: the property a window that takes drops carries, the client
// messages between source and target, the selection the data travels in and the actions.
struct X11DndAtoms {
    // The newest protocol version we speak, and the oldest we accept from a peer.
    static constexpr long kVersion = 5;
    static constexpr long kOldestVersion = 3;

    Atom aware;
    Atom enter;
    Atom position;
    Atom status;
    Atom leave;
    Atom drop;
    Atom finished;
    Atom selection;
    Atom typeList;
    Atom actionCopy;
    Atom actionMove;
    Atom actionLink;

    static X11DndAtoms intern(Display* display);

    // The drop effect (DragDropEvents.h) an action stands for; copy for actions we do not know.
    uint32_t effectOf(Atom action) const;
    // The action of one effect; copy when the bits name none.
    Atom actionOf(uint32_t effect) const;
    // Sends an XDND client message to a window of any program; a window gone meanwhile is no error.
    void send(X11Connection& connection, ::Window to, Atom type, const std::array<long, 5>& data) const;
};

}  // namespace Orv::UIA::DETAIL
