#pragma once

#include "uia/clipboard/ClipboardContent.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11IncrSender.h"

namespace Orv::UIA::DETAIL {

// One selection (CLIPBOARD, or XdndSelection during a drag) held by a hidden window of ours: it
// answers other programs' requests (TARGETS, TIMESTAMP, UTF8_STRING, TEXT, STRING, text/uri-list
// and this process's private target) from the content it was taken with, until another program
// takes the selection. The window must report its property changes (PropertyChangeMask).
class X11SelectionOwner {
public:
    X11SelectionOwner(X11Connection& connection, const X11ClipboardAtoms& atoms, Atom selection, ::Window window,
                      X11IncrSender& sender);
    X11SelectionOwner(const X11SelectionOwner&) = delete;
    X11SelectionOwner& operator=(const X11SelectionOwner&) = delete;

    // Makes our window the selection's owner with `content`; false, with nothing changed for other
    // programs, when the server did not give it.
    bool take(ClipboardContent content);
    // Gives the selection up and drops the content.
    void release();
    // Whether we hold the selection; a loss the loop has not handled yet counts.
    bool owns();
    const ClipboardContent& content() const { return m_content; }
    ::Window window() const { return m_window; }

    // Answers requests for the selection, notes its loss and moves its INCR transfers on; true when
    // the event was this owner's.
    bool handleXEvent(const XEvent& event);

private:
    // A server time stamp, from a property change of our window; CurrentTime when none comes.
    Time serverTime();
    void answer(const XSelectionRequestEvent& request);
    // Puts the selection as `target` into the requestor's property; false to refuse.
    bool convert(::Window requestor, Atom property, Atom target);
    // Sets the property at once, or starts an INCR transfer when the bytes are too many for one
    // request; false when no transfer could start.
    bool putBytes(::Window requestor, Atom property, Atom type, std::string bytes);

    X11Connection& m_connection;
    const X11ClipboardAtoms& m_atoms;
    Atom m_selection;
    ::Window m_window;
    X11IncrSender& m_sender;
    ClipboardContent m_content;
    bool m_owned = false;
    Time m_ownedSince = CurrentTime;
};

}  // namespace Orv::UIA::DETAIL
