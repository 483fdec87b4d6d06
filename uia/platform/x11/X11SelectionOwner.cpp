#include "uia/platform/x11/X11SelectionOwner.h"

#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/platform/x11/X11EventWait.h"

#include <chrono>
#include <vector>

namespace Orv::UIA::DETAIL {

namespace {

constexpr int kByteItems = 8;
constexpr int kLongItems = 32;
// The server answers a property change of our own window at once; this only bounds a broken
// connection.
constexpr std::chrono::milliseconds kTimestampTimeout{1000};

}  // namespace

X11SelectionOwner::X11SelectionOwner(X11Connection& connection, const X11ClipboardAtoms& atoms, Atom selection,
                                     ::Window window, X11IncrSender& sender)
    : m_connection(connection), m_atoms(atoms), m_selection(selection), m_window(window), m_sender(sender) {}

bool X11SelectionOwner::take(ClipboardContent content) {
    Display* display = m_connection.display();
    const Time now = serverTime();
    XSetSelectionOwner(display, m_selection, m_window, now);
    if (XGetSelectionOwner(display, m_selection) != m_window) return false;
    m_content = std::move(content);
    m_owned = true;
    m_ownedSince = now;
    return true;
}

void X11SelectionOwner::release() {
    if (m_owned && XGetSelectionOwner(m_connection.display(), m_selection) == m_window) {
        XSetSelectionOwner(m_connection.display(), m_selection, None, m_ownedSince);
    }
    m_owned = false;
    m_content = {};
}

Time X11SelectionOwner::serverTime() {
    Display* display = m_connection.display();
    // Appending nothing changes nothing but still reports a property change, with the server's time.
    XChangeProperty(display, m_window, m_atoms.timestamp, m_atoms.integer, kLongItems, PropModeAppend, nullptr, 0);
    XEvent event;
    const auto isStamp = [this](const XEvent& candidate) {
        return candidate.type == PropertyNotify && candidate.xproperty.window == m_window &&
               candidate.xproperty.atom == m_atoms.timestamp;
    };
    if (!waitForX11Event(display, isStamp, GP::Clock::now() + kTimestampTimeout, event)) return CurrentTime;
    return event.xproperty.time;
}

bool X11SelectionOwner::owns() {
    // The queue is read without a round trip.
    XEvent event;
    while (XCheckTypedWindowEvent(m_connection.display(), m_window, SelectionClear, &event) == True) {
        handleXEvent(event);
    }
    return m_owned;
}

bool X11SelectionOwner::handleXEvent(const XEvent& event) {
    switch (event.type) {
    case SelectionRequest:
        // A request for another selection of our window is refused.
        if (event.xselectionrequest.owner != m_window) return false;
        answer(event.xselectionrequest);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != m_window || event.xselectionclear.selection != m_selection) return false;
        // Another program took the selection: what we held is nobody's any more.
        m_owned = false;
        m_content = {};
        return true;
    case PropertyNotify:
        // Changes of our own window are time stamps (and a reader's, where one reads into it);
        // left over, they say nothing. Those of other windows may be requestors taking INCR chunks.
        return event.xproperty.window == m_window || m_sender.handlePropertyNotify(event.xproperty);
    default: return false;
    }
}

void X11SelectionOwner::answer(const XSelectionRequestEvent& request) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = None;
    reply.xselection.time = request.time;
    const bool current = request.time == CurrentTime || m_ownedSince == CurrentTime || request.time >= m_ownedSince;
    // A requestor of the old conventions names no property: the target stands for it.
    const Atom property = request.property != None ? request.property : request.target;
    const bool sent = m_connection.withoutErrors([&] {
        if (request.selection == m_selection && m_owned && current &&
            convert(request.requestor, property, request.target)) {
            reply.xselection.property = property;
        }
        XSendEvent(request.display, request.requestor, False, NoEventMask, &reply);
    });
    // The requestor went away while we answered: a transfer that began goes with it.
    if (!sent) m_sender.cancel(request.requestor, property);
}

bool X11SelectionOwner::convert(::Window requestor, Atom property, Atom target) {
    Display* display = m_connection.display();
    if (target == m_atoms.targets) {
        std::vector<Atom> targets = {m_atoms.targets, m_atoms.timestamp, m_atoms.privateTarget};
        if (m_content.hasText()) {
            targets.insert(targets.end(), {m_atoms.utf8String, m_atoms.text});
            if (m_content.latin1Text()) targets.push_back(m_atoms.string);
        }
        if (m_content.hasFileList()) targets.push_back(m_atoms.uriList);
        XChangeProperty(display, requestor, property, m_atoms.atom, kLongItems, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()), static_cast<int>(targets.size()));
        return true;
    }
    if (target == m_atoms.timestamp) {
        const long stamp = static_cast<long>(m_ownedSince);
        XChangeProperty(display, requestor, property, m_atoms.integer, kLongItems, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&stamp), 1);
        return true;
    }
    if (target == m_atoms.privateTarget) {
        // It marks the data as this process's own; the block carries no pointers out of the
        // process, which mean nothing elsewhere.
        std::vector<uint8_t> block;
        if (!InternalClipBoardFormat().writeBlock(block)) return false;
        return putBytes(requestor, property, m_atoms.privateTarget, std::string(block.begin(), block.end()));
    }
    if (m_content.hasText()) {
        std::optional<std::string> latin1 = m_content.latin1Text();
        if (target == m_atoms.utf8String || (target == m_atoms.text && !latin1)) {
            return putBytes(requestor, property, m_atoms.utf8String, m_content.utf8Text());
        }
        // STRING is Latin-1; a text beyond it is refused rather than mangled.
        if ((target == m_atoms.string || target == m_atoms.text) && latin1) {
            return putBytes(requestor, property, m_atoms.string, std::move(*latin1));
        }
    }
    if (target == m_atoms.uriList && m_content.hasFileList()) {
        return putBytes(requestor, property, m_atoms.uriList, m_content.uriList());
    }
    // MULTIPLE and every target we do not hold are refused.
    return false;
}

bool X11SelectionOwner::putBytes(::Window requestor, Atom property, Atom type, std::string bytes) {
    if (bytes.size() > m_sender.chunkSize()) {
        return m_sender.start(requestor, property, type, std::make_shared<const std::string>(std::move(bytes)));
    }
    XChangeProperty(m_connection.display(), requestor, property, type, kByteItems, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}

}  // namespace Orv::UIA::DETAIL
