#include "uia/platform/x11/X11SelectionReader.h"

#include "gp/common/Trace.h"
#include "uia/clipboard/ClipboardContent.h"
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

bool isDestroyed(const XEvent& event, ::Window window) {
    return event.type == DestroyNotify && event.xdestroywindow.window == window;
}

// Each wait ends at its own time-out or at the end of the whole read, whichever comes first.
GP::Clock::TimePoint waitUntil(std::chrono::milliseconds timeout, GP::Clock::TimePoint deadline) {
    return std::min(GP::Clock::now() + timeout, deadline);
}

}  // namespace

X11SelectionReader::X11SelectionReader(X11Connection& connection, const X11ClipboardAtoms& atoms, ::Window window)
    : m_connection(connection), m_atoms(atoms), m_window(window) {}

X11SelectionAnswer X11SelectionReader::answerOf(std::vector<Atom> types) const {
    return X11SelectionAnswer(m_atoms.incr, std::move(types), kMaxAnswerSize);
}

std::string X11SelectionReader::readText(Atom selection, Time time, ::Window owner) {
    struct tAttempt {
        Atom target;
        std::vector<Atom> types;
    };
    const tAttempt attempts[] = {
        {m_atoms.utf8String, {m_atoms.utf8String}},
        {m_atoms.text, {m_atoms.utf8String, m_atoms.string}},
        {m_atoms.string, {m_atoms.string}},
    };
    const GP::Clock::TimePoint deadline = GP::Clock::now() + kReadTimeout;
    for (const tAttempt& attempt : attempts) {
        X11SelectionAnswer answer = answerOf(attempt.types);
        const eResult result = read(selection, time, owner, attempt.target, answer, deadline);
        if (result == eResult::eReceived) return answer.text(m_atoms.string);
        if (result == eResult::eFailed) break;
    }
    return {};
}

std::vector<std::string> X11SelectionReader::readFileList(Atom selection, Time time, ::Window owner) {
    X11SelectionAnswer answer = answerOf({m_atoms.uriList});
    if (read(selection, time, owner, m_atoms.uriList, answer, GP::Clock::now() + kReadTimeout) != eResult::eReceived) {
        return {};
    }
    return ClipboardContent::withUriList(answer.bytes()).filePaths();
}

X11SelectionReader::eResult X11SelectionReader::read(Atom selection, Time time, ::Window owner, Atom target,
                                                     X11SelectionAnswer& answer, GP::Clock::TimePoint deadline) {
    // The owner's window tells us when it is destroyed, so that a program that ends in the middle
    // of an answer ends the read at once instead of at the time-out. What we already asked of
    // that window (it may be one of ours) stays asked afterwards.
    const std::optional<long> watchBits = m_connection.addEventBits(owner, StructureNotifyMask);
    if (!watchBits) return failure("the selection's owner went away before it was asked");
    const eResult result = readConversion(selection, time, owner, target, answer, deadline);
    m_connection.removeEventBits(owner, *watchBits);
    return result;
}

X11SelectionReader::eResult X11SelectionReader::readConversion(Atom selection, Time time, ::Window owner, Atom target,
                                                               X11SelectionAnswer& answer,
                                                               GP::Clock::TimePoint deadline) {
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
    if (!waitForX11Event(display, isAnswer, waitUntil(kAnswerTimeout, deadline), event)) {
        return failure("the selection's owner did not answer in time");
    }
    if (event.type == DestroyNotify) return failure("the selection's owner went away before it answered");
    if (event.xselection.property == None) return eResult::eRefused;

    X11SelectionAnswer::tValue value;
    if (takeProperty(value) != eProperty::eValue) {
        return failure("the selection's owner answered with no value, an unknown item size or too much data");
    }
    switch (answer.takeValue(value)) {
    case X11SelectionAnswer::eStep::eComplete: return eResult::eReceived;
    case X11SelectionAnswer::eStep::eIncremental: return readIncrementally(owner, answer, deadline);
    default: return failure(answer.failure());
    }
}

// Deleting the INCR property (takeProperty did) asks for the first chunk; each chunk comes as a
// new value of the property, and deleting it asks for the next, up to an empty one.
X11SelectionReader::eResult X11SelectionReader::readIncrementally(::Window owner, X11SelectionAnswer& answer,
                                                                  GP::Clock::TimePoint deadline) {
    Display* display = m_connection.display();
    const auto isChunk = [&](const XEvent& candidate) {
        return (candidate.type == PropertyNotify && candidate.xproperty.window == m_window &&
                candidate.xproperty.atom == m_atoms.transferProperty &&
                candidate.xproperty.state == PropertyNewValue) ||
               isDestroyed(candidate, owner);
    };
    for (;;) {
        // Checked before each chunk: an owner that keeps changing the property has a new value
        // waiting every time, so the wait below would never run into the deadline.
        if (GP::Clock::now() >= deadline) return failure("the selection's owner took longer than a whole read may");
        XEvent event;
        if (!waitForX11Event(display, isChunk, waitUntil(kChunkTimeout, deadline), event)) {
            return failure("the selection's owner stopped sending INCR chunks");
        }
        if (event.type == DestroyNotify) return failure("the selection's owner went away during an INCR transfer");
        X11SelectionAnswer::tValue chunk;
        const eProperty taken = takeProperty(chunk);
        // The change that announced the INCR property itself, or a chunk already taken.
        if (taken == eProperty::eAbsent) continue;
        if (taken == eProperty::eBad) return failure("an INCR chunk could not be read");
        switch (answer.takeChunk(chunk)) {
        case X11SelectionAnswer::eStep::eComplete: return eResult::eReceived;
        case X11SelectionAnswer::eStep::eMore: break;
        default: return failure(answer.failure());
        }
    }
}

X11SelectionReader::eProperty X11SelectionReader::takeProperty(X11SelectionAnswer::tValue& value) {
    Display* display = m_connection.display();
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, m_window, m_atoms.transferProperty, 0, kMaxAnswerSize / kPropertyUnit, True,
                           AnyPropertyType, &value.type, &value.format, &items, &remaining, &data);
    eProperty taken = eProperty::eValue;
    if (status != Success) {
        taken = eProperty::eBad;
    } else if (value.type == None) {
        taken = eProperty::eAbsent;
    } else if (remaining != 0) {
        // More than an answer may hold: the property was not deleted with the reading.
        XDeleteProperty(display, m_window, m_atoms.transferProperty);
        taken = eProperty::eBad;
    } else if (value.format == kByteItems) {
        value.bytes.assign(reinterpret_cast<const char*>(data), items);
    } else if (value.format == kLongItems) {
        // Xlib hands 32-bit items over as longs.
        value.bytes.assign(reinterpret_cast<const char*>(data), items * sizeof(long));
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
