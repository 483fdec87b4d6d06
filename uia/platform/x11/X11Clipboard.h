#pragma once

#include "uia/clipboard/Clipboard.h"
#include "uia/clipboard/ClipboardContent.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11IncrSender.h"
#include "uia/platform/x11/X11SelectionReader.h"

#include <memory>
#include <string>

namespace Orv::UIA::DETAIL {

// The clipboard as the CLIPBOARD selection. Putting something up makes a hidden window of ours
// the selection's owner, which answers other programs' requests (TARGETS, TIMESTAMP, UTF8_STRING,
// TEXT, STRING, text/uri-list and this process's private target) until another program takes the
// selection. Reading answers from our own data while we own it, and otherwise converts the
// selection into a property of the hidden window.
class X11Clipboard : public Clipboard {
public:
    explicit X11Clipboard(X11Connection& connection);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    bool putText(std::string_view text) override;
    std::string getText() override;
    bool putFileList(const std::vector<std::string>& paths) override;
    std::vector<std::string> getFileList() override;
    bool ownsClipboard() override;

    // Handles the events that belong to the clipboard: those of its window and property changes
    // of the windows it sends to. True when the event was the clipboard's.
    bool handleXEvent(const XEvent& event);

private:
    bool take(ClipboardContent content);
    // A server time stamp, from a property change of our window; CurrentTime when none comes.
    Time serverTime();
    void answer(const XSelectionRequestEvent& request);
    // Puts the selection as `target` into the requestor's property; false to refuse.
    bool convert(::Window requestor, Atom property, Atom target);
    // Sets the property at once, or starts an INCR transfer when the bytes are too many for one
    // request; false when no transfer could start.
    bool putBytes(::Window requestor, Atom property, Atom type, std::string bytes);
    // The owner of the selection; None when there is none or it is our own window.
    ::Window foreignOwner();

    X11Connection& m_connection;
    X11ClipboardAtoms m_atoms;
    ::Window m_window;
    X11IncrSender m_sender;
    X11SelectionReader m_reader;
    ClipboardContent m_content;
    bool m_owned = false;
    Time m_ownedSince = CurrentTime;
};

}  // namespace Orv::UIA::DETAIL
