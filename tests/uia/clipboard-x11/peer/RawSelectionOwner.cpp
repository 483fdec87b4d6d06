/*
 * Takes CLIPBOARD with raw Xlib and answers requests for it in one chosen way, misbehaving or
 * old-fashioned. The name picks the behaviour, answer() replies to each SelectionRequest, and the
 * loop in runRawSelectionOwner carries the INCR transfers on. There the deletion of the announced
 * property is the cue for the next step. The loop follows one transfer at a time, that of the
 * latest request, and ends when stdin has input or is closed.
 */
#include "RawSelectionOwner.h"

#include "uia/platform/x11/X11SelectionReader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

namespace Orv::UIA::Testing {

namespace {

constexpr int kByteItems = 8;
constexpr int kWordItems = 16;
constexpr int kLongItems = 32;
constexpr size_t kChunkSize = 64 * 1024;
// Goes into the INCR announcement as the size to expect, 8388608 bytes; the loop does not count
// what it sends against it.
constexpr long kAnnouncedSize = 8 * 1024 * 1024;
constexpr int kExitFailure = 1;
// The owners that keep a transfer going do so for well beyond the reader's bound of a whole read,
// then end it, so that a reader without that bound would still come back, late.
constexpr auto kKeepGoingFor = 4 * DETAIL::X11SelectionReader::kReadTimeout;
constexpr int kFlickerPeriodMs = 1;

enum class eBehaviour {
    eWrongType,
    eWrongFormat,
    eDieInIncr,
    eIncrWrongChunk,
    eIncrTrickle,
    eIncrFlicker,
    eSilent,
    eStringOnly,
    eTextAsLatin1
};

// What the old-fashioned owners answer: "Grüße" in Latin-1.
constexpr std::string_view kLatin1Text =
    "Gr\xfc\xdf"
    "e";

// Writes the property first and notifies afterwards, as the requestor reads it on SelectionNotify.
// Nothing is flushed here; that is left to the caller's loop.
void answer(Display* display, const XSelectionRequestEvent& request, eBehaviour behaviour) {
    const std::string bytes = "misbehaving owner";
    Atom property = request.property;
    switch (behaviour) {
    // The reply still names the property, so the conversion looks successful until the reader
    // checks the type it finds.
    case eBehaviour::eWrongType:
        XChangeProperty(display, request.requestor, request.property, XA_INTEGER, kByteItems, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        break;
    // The type is the one asked for and only the item size is wrong: the 17 bytes make 17 / 2 = 8
    // items of 16 bits, so 16 bytes go out.
    case eBehaviour::eWrongFormat:
        XChangeProperty(display, request.requestor, request.property, request.target, kWordItems, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size() / 2));
        break;
    case eBehaviour::eDieInIncr:
    case eBehaviour::eIncrWrongChunk:
    case eBehaviour::eIncrTrickle:
    case eBehaviour::eIncrFlicker:
        // Selected before the announcement is written, so that the reader's deletion of it, which
        // asks for the first chunk, is reported to this connection.
        XSelectInput(display, request.requestor, PropertyChangeMask);
        XChangeProperty(display, request.requestor, request.property, XInternAtom(display, "INCR", False), kLongItems,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&kAnnouncedSize), 1);
        break;
    // Returns before the SelectionNotify below, so the requestor is left waiting until it gives up
    // by itself.
    case eBehaviour::eSilent: return;
    case eBehaviour::eStringOnly:
    case eBehaviour::eTextAsLatin1: {
        // Both answer STRING; TEXT is answered by eTextAsLatin1 alone, and then also with the type
        // STRING. Other targets, UTF8_STRING and TARGETS among them, are refused with a property
        // of None.
        const bool answers = request.target == XA_STRING || (behaviour == eBehaviour::eTextAsLatin1 &&
                                                             request.target == XInternAtom(display, "TEXT", False));
        if (answers) {
            XChangeProperty(display, request.requestor, request.property, XA_STRING, kByteItems, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(kLatin1Text.data()),
                            static_cast<int>(kLatin1Text.size()));
        } else {
            property = None;
        }
        break;
    }
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

}  // namespace

int runRawSelectionOwner(std::string_view name) {
    eBehaviour behaviour;
    if (name == "wrong-type") {
        behaviour = eBehaviour::eWrongType;
    } else if (name == "wrong-format") {
        behaviour = eBehaviour::eWrongFormat;
    } else if (name == "die-in-incr") {
        behaviour = eBehaviour::eDieInIncr;
    } else if (name == "incr-wrong-chunk") {
        behaviour = eBehaviour::eIncrWrongChunk;
    } else if (name == "incr-trickle") {
        behaviour = eBehaviour::eIncrTrickle;
    } else if (name == "incr-flicker") {
        behaviour = eBehaviour::eIncrFlicker;
    } else if (name == "string-only") {
        behaviour = eBehaviour::eStringOnly;
    } else if (name == "text-as-latin1") {
        behaviour = eBehaviour::eTextAsLatin1;
    } else if (name == "silent") {
        behaviour = eBehaviour::eSilent;
    } else {
        return kExitFailure;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return kExitFailure;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    // XSetSelectionOwner reports no result, so the server is asked. The round trip also means that
    // the ownership is in place before "owning" is printed.
    if (XGetSelectionOwner(display, clipboard) != window) return kExitFailure;
    std::puts("owning");
    std::fflush(stdout);

    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    // An empty chunk writes a property of length zero, which is how an INCR transfer ends.
    const auto sendChunk = [&](::Window requestor, Atom property, Atom type, std::string_view chunk) {
        XChangeProperty(display, requestor, property, type, kByteItems, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(chunk.data()), static_cast<int>(chunk.size()));
    };
    // A later request replaces the property, the window and the deadline, so an earlier transfer
    // is no longer followed.
    Atom incrProperty = None;
    ::Window requestor = None;
    bool chunkSent = false;
    bool flickering = false;
    std::chrono::steady_clock::time_point keepGoingUntil;
    for (;;) {
        pollfd sources[] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int timeout = flickering ? kFlickerPeriodMs : -1;
        // XPending comes first because poll, with a timeout of -1, would sleep on events Xlib has
        // already queued. While events are pending stdin is not looked at; after that, a byte or a
        // hangup on it ends the loop.
        if (XPending(display) == 0 && poll(sources, 2, timeout) > 0 && sources[1].revents != 0) break;
        if (flickering) {
            // The property comes and goes, a chunk hardly ever staying for the reader to take;
            // in the end the owner falls silent.
            sendChunk(requestor, incrProperty, utf8String, "x");
            XDeleteProperty(display, requestor, incrProperty);
            // Once this turns false the timeout goes back to -1, and no empty chunk has been sent
            // to end the transfer.
            flickering = std::chrono::steady_clock::now() < keepGoingUntil;
        }
        // The owner's own writes come back as PropertyNotify too, but with the state
        // PropertyNewValue, so only deletions move a transfer on. With eDieInIncr the first
        // deletion, of the announcement, sends 64 KiB, and the second, of that chunk, kills the
        // process.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                incrProperty = event.xselectionrequest.property;
                requestor = event.xselectionrequest.requestor;
                keepGoingUntil = std::chrono::steady_clock::now() + kKeepGoingFor;
                answer(display, event.xselectionrequest, behaviour);
            } else if (event.type == PropertyNotify && event.xproperty.atom == incrProperty &&
                       event.xproperty.state == PropertyDelete && !flickering) {
                // The first chunk goes out; asked for the second, the dying owner dies in the middle.
                if (chunkSent && behaviour == eBehaviour::eDieInIncr) raise(SIGKILL);
                chunkSent = true;
                if (behaviour == eBehaviour::eIncrFlicker) {
                    // The reader took the INCR announcement: the flickering starts (and the
                    // owner's own deletions, coming back here, do not start it again).
                    flickering = std::chrono::steady_clock::now() < keepGoingUntil;
                } else if (behaviour == eBehaviour::eIncrTrickle) {
                    // One byte at a time, then the empty chunk that ends the transfer.
                    const bool more = std::chrono::steady_clock::now() < keepGoingUntil;
                    sendChunk(event.xproperty.window, incrProperty, utf8String, more ? "x" : "");
                } else {
                    // The temporary string lives until sendChunk returns, and XChangeProperty no
                    // longer needs the bytes by then.
                    sendChunk(event.xproperty.window, incrProperty,
                              behaviour == eBehaviour::eIncrWrongChunk ? XA_INTEGER : utf8String,
                              std::string(kChunkSize, 'x'));
                }
            }
        }
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}

}  // namespace Orv::UIA::Testing
