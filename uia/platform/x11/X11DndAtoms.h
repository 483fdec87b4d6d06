#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace Orv::UIA::DETAIL {

class X11Connection;

// The atoms of the XDND protocol: the property a window that takes drops carries, the client
// messages between source and target, the selection the data travels in and the actions; and
// the layout of the messages' fields.
struct X11DndAtoms {
    // The newest protocol version we speak, and the oldest we accept from a peer.
    static constexpr long kVersion = 5;
    static constexpr long kOldestVersion = 3;
    // XdndEnter: the version in the top byte of field 1, whose bit 0 says the types are in
    // XdndTypeList; otherwise up to three types in fields 2 to 4.
    static constexpr int kVersionShift = 24;
    static constexpr long kVersionMask = 0xFF;
    static constexpr long kMoreThanThreeTypes = 1;
    static constexpr int kFirstTypeField = 2;
    static constexpr int kTypeFields = 3;
    // XdndPosition: the root position, x in the high half of field 2 and y in the low one.
    static constexpr int kPositionShift = 16;
    static constexpr long kPositionMask = 0xFFFF;
    // XdndStatus and XdndFinished: bit 0 of field 1 accepts; XdndStatus's bit 1 asks for a
    // position message at every move.
    static constexpr long kAccepted = 1;
    static constexpr long kWantsPositions = 2;
    // Both sides' trace lines.
    static constexpr std::string_view kTraceChannel = "DragDrop";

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
