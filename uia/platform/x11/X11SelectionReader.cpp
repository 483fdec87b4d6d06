#include "uia/platform/x11/X11SelectionReader.h"

#include "gp/common/Trace.h"
#include "uia/clipboard/ClipboardContent.h"
#include "uia/clipboard/Utf16Text.h"
#include "uia/platform/x11/X11EventWait.h"

#include <algorithm>
#include <string_view>

namespace Orv::UIA::DETAIL {

namespace {

constexpr int kByteItems = 8;
constexpr int kLongItems = 32;
constexpr long kPropertyUnit = 4;

constexpr std::string_view kTraceChannel = "Clipboard";

// A failed read says why on the clipboard's trace channel; the caller sees an empty result.
X11SelectionReader::eResult failure(std::string_view why) {
    GP::trace(kTraceChannel, why);
    return X11SelectionReader::eResult::eFailed;
}

bool isOneOf(Atom type, std::initializer_list<Atom> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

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
    return Utf16Text::toUtf8(Utf16Text::fromUtf8(bytes));
}

bool isDestroyed(const XEvent& event, ::Window window) {
    return event.type == DestroyNotify && event.xdestroywindow.window == window;
}

}  // namespace

X11SelectionReader::X11SelectionReader(X11Connection& connection, const X11ClipboardAtoms& atoms, ::Window window)
    : m_connection(connection), m_atoms(atoms), m_window(window) {}

X11SelectionReader::eResult X11SelectionReader::read(Atom selection, Time time, ::Window owner, Atom target,
                                                     std::initializer_list<Atom> types, tAnswer& answer) {
    // The owner's window tells us when it is destroyed, so that a program that ends in the middle
    // of an answer ends the read at once instead of at the time-out. What we already asked of
    // that window (it may be one of ours) is given back afterwards.
    const std::optional<long> previousMask = m_connection.watchDestruction(owner);
    if (!previousMask) return failure("the selection's owner went away before it was asked");
    const eResult result = readConversion(selection, time, owner, target, types, answer);
    m_connection.restoreEventMask(owner, *previousMask);
    if (result != eResult::eReceived) answer = {};
    return result;
}

std::string X11SelectionReader::readText(Atom selection, Time time, ::Window owner) {
    tAnswer answer;
    eResult result = read(selection, time, owner, m_atoms.utf8String, {m_atoms.utf8String}, answer);
    if (result == eResult::eRefused) {
        result = read(selection, time, owner, m_atoms.text, {m_atoms.utf8String, m_atoms.string}, answer);
    }
    if (result == eResult::eRefused) result = read(selection, time, owner, m_atoms.string, {m_atoms.string}, answer);
    return result == eResult::eReceived ? textFromAnswer(answer, m_atoms.string) : std::string();
}

std::vector<std::string> X11SelectionReader::readFileList(Atom selection, Time time, ::Window owner) {
    tAnswer answer;
    if (read(selection, time, owner, m_atoms.uriList, {m_atoms.uriList}, answer) != eResult::eReceived) return {};
    return ClipboardContent::withUriList(answer.bytes).filePaths();
}

X11SelectionReader::eResult X11SelectionReader::readConversion(Atom selection, Time time, ::Window owner, Atom target,
                                                               std::initializer_list<Atom> types, tAnswer& answer) {
    Display* display = m_connection.display();
    dropStaleEvents();
    XDeleteProperty(display, m_window, m_atoms.transferProperty);
    XConvertSelection(display, selection, target, m_atoms.transferProperty, m_window, time);
    XEvent event;
    const auto isAnswer = [&](const XEvent& candidate) {
        return (candidate.type == SelectionNotify && candidate.xselection.requestor == m_window &&
                candidate.xselection.selection == selection && candidate.xselection.target == target) ||
               isDestroyed(candidate, owner);
    };
    if (!waitForX11Event(display, isAnswer, GP::Clock::now() + kAnswerTimeout, event)) {
        return failure("the selection's owner did not answer in time");
    }
    if (event.type == DestroyNotify) return failure("the selection's owner went away before it answered");
    if (event.xselection.property == None) return eResult::eRefused;

    int format = 0;
    if (takeProperty(answer.type, format, answer.bytes) != eProperty::eValue) {
        return failure("the selection's owner answered with no value, an unknown item size or too much data");
    }
    if (answer.type == m_atoms.incr) {
        if (format != kLongItems) return failure("the selection's owner announced INCR with a wrong item size");
        answer.bytes.clear();
        return readIncrementally(owner, types, answer);
    }
    if (format != kByteItems || !isOneOf(answer.type, types)) {
        return failure("the selection's owner answered with a type or item size not asked for");
    }
    return eResult::eReceived;
}

// Deleting the INCR property (takeProperty did) asks for the first chunk; each chunk comes as a
// new value of the property, and deleting it asks for the next, up to an empty one.
X11SelectionReader::eResult X11SelectionReader::readIncrementally(::Window owner, std::initializer_list<Atom> types,
                                                                  tAnswer& answer) {
    Display* display = m_connection.display();
    const auto isChunk = [&](const XEvent& candidate) {
        return (candidate.type == PropertyNotify && candidate.xproperty.window == m_window &&
                candidate.xproperty.atom == m_atoms.transferProperty &&
                candidate.xproperty.state == PropertyNewValue) ||
               isDestroyed(candidate, owner);
    };
    answer.type = None;
    for (;;) {
        XEvent event;
        if (!waitForX11Event(display, isChunk, GP::Clock::now() + kChunkTimeout, event)) {
            return failure("the selection's owner stopped sending INCR chunks");
        }
        if (event.type == DestroyNotify) return failure("the selection's owner went away during an INCR transfer");
        Atom type = None;
        int format = 0;
        std::string chunk;
        const eProperty taken = takeProperty(type, format, chunk);
        // The change that announced the INCR property itself, or a chunk already taken.
        if (taken == eProperty::eAbsent) continue;
        if (taken == eProperty::eBad || format != kByteItems || !isOneOf(type, types) ||
            (answer.type != None && type != answer.type)) {
            return failure("an INCR chunk came with a type or item size not asked for");
        }
        if (chunk.empty()) return answer.type != None ? eResult::eReceived : failure("an INCR transfer ended empty");
        if (chunk.size() > kMaxAnswerSize - answer.bytes.size()) {
            XDeleteProperty(display, m_window, m_atoms.transferProperty);
            return failure("an INCR transfer went beyond the largest answer taken");
        }
        answer.type = type;
        answer.bytes += chunk;
    }
}

X11SelectionReader::eProperty X11SelectionReader::takeProperty(Atom& type, int& format, std::string& bytes) {
    Display* display = m_connection.display();
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, m_window, m_atoms.transferProperty, 0, kMaxAnswerSize / kPropertyUnit, True,
                           AnyPropertyType, &type, &format, &items, &remaining, &data);
    eProperty taken = eProperty::eValue;
    if (status != Success) {
        taken = eProperty::eBad;
    } else if (type == None) {
        taken = eProperty::eAbsent;
    } else if (remaining != 0) {
        // More than an answer may hold: the property was not deleted with the reading.
        XDeleteProperty(display, m_window, m_atoms.transferProperty);
        taken = eProperty::eBad;
    } else if (format == kByteItems) {
        bytes.assign(reinterpret_cast<const char*>(data), items);
    } else if (format == kLongItems) {
        // Xlib hands 32-bit items over as longs.
        bytes.assign(reinterpret_cast<const char*>(data), items * sizeof(long));
    } else {
        taken = eProperty::eBad;
    }
    if (data != nullptr) XFree(data);
    return taken;
}

void X11SelectionReader::dropStaleEvents() {
    Display* display = m_connection.display();
    XEvent event;
    while (XCheckTypedWindowEvent(display, m_window, PropertyNotify, &event) == True ||
           XCheckTypedWindowEvent(display, m_window, SelectionNotify, &event) == True) {
        // Left from a read that ended early; nothing waits for them any more.
    }
}

}  // namespace Orv::UIA::DETAIL
