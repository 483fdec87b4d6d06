#pragma once

#include "uia/clipboard/Clipboard.h"
#include "uia/clipboard/ClipboardContent.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11IncrSender.h"
#include "uia/platform/x11/X11SelectionOwner.h"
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

    const X11ClipboardAtoms& atoms() const { return m_atoms; }

private:
    // The owner of the selection; None when there is none or it is our own window.
    ::Window foreignOwner();

    X11Connection& m_connection;
    X11ClipboardAtoms m_atoms;
    ::Window m_window;
    X11IncrSender m_sender;
    X11SelectionReader m_reader;
    X11SelectionOwner m_owner;
};

}  // namespace Orv::UIA::DETAIL
