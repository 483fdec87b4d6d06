/*
 * Implements the clipboard on one hidden window whose id the reader and the owner share. Writes
 * wrap the data in a ClipboardContent and hand it to the owner; reads take that content back while
 * the selection is ours, and otherwise go through the reader to the foreign window.
 */
#include "uia/platform/x11/X11Clipboard.h"

namespace Orv::UIA::DETAIL {

// The sender, reader and owner receive the atoms and window here, so those two must stay declared
// before them in the class.
X11Clipboard::X11Clipboard(X11Connection& connection)
    : m_connection(connection),
      m_atoms(X11ClipboardAtoms::intern(connection.display())),
      m_window(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0, 1, 1, 0, 0, 0)),
      m_sender(connection, m_atoms),
      m_reader(connection, m_atoms, m_window),
      m_owner(connection, m_atoms, m_atoms.clipboard, m_window, m_sender) {
    // Never mapped: it only owns the selection and receives conversions.
    XSelectInput(connection.display(), m_window, PropertyChangeMask);
}

// The X server drops a selection whose owner window is destroyed, so this also gives up the
// clipboard.
X11Clipboard::~X11Clipboard() { XDestroyWindow(m_connection.display(), m_window); }

bool X11Clipboard::putText(std::string_view text) { return m_owner.take(ClipboardContent::withText(text)); }

bool X11Clipboard::putFileList(const std::vector<std::string>& paths) {
    std::optional<ClipboardContent> content = ClipboardContent::withFileList(paths);
    // Paths that yield no content return false before take() is called.
    return content && m_owner.take(std::move(*content));
}

bool X11Clipboard::ownsClipboard() { return m_owner.owns(); }

std::string X11Clipboard::getText() {
    if (ownsClipboard()) return m_owner.content().utf8Text();
    const ::Window owner = foreignOwner();
    return owner != None ? m_reader.readText(m_atoms.clipboard, CurrentTime, owner) : std::string();
}

std::vector<std::string> X11Clipboard::getFileList() {
    if (ownsClipboard()) return m_owner.content().filePaths();
    const ::Window owner = foreignOwner();
    return owner != None ? m_reader.readFileList(m_atoms.clipboard, CurrentTime, owner) : std::vector<std::string>();
}

::Window X11Clipboard::foreignOwner() {
    const ::Window owner = XGetSelectionOwner(m_connection.display(), m_atoms.clipboard);
    // Our own window counts as no owner, so a read never sends a conversion request to ourselves.
    return owner == m_window ? None : owner;
}

bool X11Clipboard::handleXEvent(const XEvent& event) {
    // The owner sees every event first; only what it declines is matched against our window below.
    if (m_owner.handleXEvent(event)) return true;
    switch (event.type) {
    case SelectionClear: return event.xselectionclear.window == m_window;
    case SelectionNotify: return event.xselection.requestor == m_window;
    default: return false;
    }
}

}  // namespace Orv::UIA::DETAIL
