#include "uia/platform/x11/X11Clipboard.h"

#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/clipboard/Utf16Text.h"
#include "uia/platform/x11/X11EventWait.h"

#include <X11/Xatom.h>

#include <chrono>
#include <vector>

namespace Orv::UIA::DETAIL {

namespace {

constexpr int kByteItems = 8;
constexpr int kLongItems = 32;
// The server answers a property change of our own window at once; this only bounds a broken
// connection.
constexpr std::chrono::milliseconds kTimestampTimeout{1000};

// Text from another program ends at its first zero byte, as a C string would.
std::string_view upToZero(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::string textFromAnswer(const X11SelectionReader::tAnswer& answer, Atom latin1Type) {
    const std::string_view bytes = upToZero(answer.bytes);
    if (answer.type == latin1Type) {
        std::u16string wide;
        wide.reserve(bytes.size());
        for (const unsigned char character : bytes) wide += static_cast<char16_t>(character);
        return Utf16Text::toUtf8(wide);
    }
    // What is not UTF-8 is left out.
    return Utf16Text::toUtf8(Utf16Text::fromUtf8(bytes));
}

}  // namespace

X11Clipboard::X11Clipboard(X11Connection& connection)
    : m_connection(connection),
      m_atoms(X11ClipboardAtoms::intern(connection.display())),
      m_window(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0, 1, 1, 0, 0, 0)),
      m_sender(connection, m_atoms),
      m_reader(connection, m_atoms, m_window) {
    // Never mapped: it only owns the selection and receives conversions.
    XSelectInput(connection.display(), m_window, PropertyChangeMask);
}

X11Clipboard::~X11Clipboard() { XDestroyWindow(m_connection.display(), m_window); }

bool X11Clipboard::putText(std::string_view text) { return take(ClipboardContent::withText(text)); }

bool X11Clipboard::putFileList(const std::vector<std::string>& paths) {
    std::optional<ClipboardContent> content = ClipboardContent::withFileList(paths);
    return content && take(std::move(*content));
}

bool X11Clipboard::take(ClipboardContent content) {
    Display* display = m_connection.display();
    const Time now = serverTime();
    XSetSelectionOwner(display, m_atoms.clipboard, m_window, now);
    if (XGetSelectionOwner(display, m_atoms.clipboard) != m_window) return false;
    m_content = std::move(content);
    m_owned = true;
    m_ownedSince = now;
    return true;
}

Time X11Clipboard::serverTime() {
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

bool X11Clipboard::ownsClipboard() {
    // A loss the loop has not handled yet counts: the queue is read without a round trip.
    XEvent event;
    while (XCheckTypedWindowEvent(m_connection.display(), m_window, SelectionClear, &event) == True) {
        handleXEvent(event);
    }
    return m_owned;
}

std::string X11Clipboard::getText() {
    if (ownsClipboard()) return m_content.utf8Text();
    const ::Window owner = foreignOwner();
    if (owner == None) return {};
    X11SelectionReader::tAnswer answer;
    auto result = m_reader.read(owner, m_atoms.utf8String, {m_atoms.utf8String}, answer);
    if (result == X11SelectionReader::eResult::eRefused) {
        result = m_reader.read(owner, m_atoms.text, {m_atoms.utf8String, m_atoms.string}, answer);
    }
    if (result == X11SelectionReader::eResult::eRefused) {
        result = m_reader.read(owner, m_atoms.string, {m_atoms.string}, answer);
    }
    if (result != X11SelectionReader::eResult::eReceived) return {};
    return textFromAnswer(answer, m_atoms.string);
}

std::vector<std::string> X11Clipboard::getFileList() {
    if (ownsClipboard()) return m_content.filePaths();
    const ::Window owner = foreignOwner();
    if (owner == None) return {};
    X11SelectionReader::tAnswer answer;
    if (m_reader.read(owner, m_atoms.uriList, {m_atoms.uriList}, answer) != X11SelectionReader::eResult::eReceived) {
        return {};
    }
    return ClipboardContent::withUriList(answer.bytes).filePaths();
}

::Window X11Clipboard::foreignOwner() {
    const ::Window owner = XGetSelectionOwner(m_connection.display(), m_atoms.clipboard);
    return owner == m_window ? None : owner;
}

bool X11Clipboard::handleXEvent(const XEvent& event) {
    switch (event.type) {
    case SelectionRequest:
        if (event.xselectionrequest.owner != m_window) return false;
        answer(event.xselectionrequest);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != m_window) return false;
        // Another program took the selection: what we held is nobody's any more.
        if (event.xselectionclear.selection == m_atoms.clipboard) {
            m_owned = false;
            m_content = {};
        }
        return true;
    case PropertyNotify:
        // Changes of our own window are the readers' and the time stamps'; left over, they say nothing.
        if (event.xproperty.window == m_window) return true;
        return m_sender.handlePropertyNotify(event.xproperty);
    case SelectionNotify: return event.xselection.requestor == m_window;
    default: return false;
    }
}

void X11Clipboard::answer(const XSelectionRequestEvent& request) {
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
        if (request.selection == m_atoms.clipboard && m_owned && current &&
            convert(request.requestor, property, request.target)) {
            reply.xselection.property = property;
        }
        XSendEvent(request.display, request.requestor, False, NoEventMask, &reply);
    });
    // The requestor went away while we answered: a transfer that began goes with it.
    if (!sent) m_sender.cancel(request.requestor, property);
}

bool X11Clipboard::convert(::Window requestor, Atom property, Atom target) {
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

bool X11Clipboard::putBytes(::Window requestor, Atom property, Atom type, std::string bytes) {
    if (bytes.size() > m_sender.chunkSize()) {
        return m_sender.start(requestor, property, type, std::make_shared<const std::string>(std::move(bytes)));
    }
    XChangeProperty(m_connection.display(), requestor, property, type, kByteItems, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return true;
}

}  // namespace Orv::UIA::DETAIL
