#include "RawSelectionOwner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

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
constexpr long kAnnouncedSize = 8 * 1024 * 1024;
constexpr int kExitFailure = 1;

enum class eBehaviour { eWrongType, eWrongFormat, eDieInIncr, eIncrWrongChunk, eSilent, eStringOnly, eTextAsLatin1 };

// What the old-fashioned owners answer: "Grüße" in Latin-1.
constexpr std::string_view kLatin1Text =
    "Gr\xfc\xdf"
    "e";

void answer(Display* display, const XSelectionRequestEvent& request, eBehaviour behaviour) {
    const std::string bytes = "misbehaving owner";
    Atom property = request.property;
    switch (behaviour) {
    case eBehaviour::eWrongType:
        XChangeProperty(display, request.requestor, request.property, XA_INTEGER, kByteItems, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        break;
    case eBehaviour::eWrongFormat:
        XChangeProperty(display, request.requestor, request.property, request.target, kWordItems, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size() / 2));
        break;
    case eBehaviour::eDieInIncr:
    case eBehaviour::eIncrWrongChunk:
        XSelectInput(display, request.requestor, PropertyChangeMask);
        XChangeProperty(display, request.requestor, request.property, XInternAtom(display, "INCR", False), kLongItems,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&kAnnouncedSize), 1);
        break;
    case eBehaviour::eSilent: return;
    case eBehaviour::eStringOnly:
    case eBehaviour::eTextAsLatin1: {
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
    if (XGetSelectionOwner(display, clipboard) != window) return kExitFailure;
    std::puts("owning");
    std::fflush(stdout);

    Atom incrProperty = None;
    bool chunkSent = false;
    for (;;) {
        pollfd sources[] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (XPending(display) == 0 && poll(sources, 2, -1) > 0 && sources[1].revents != 0) break;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest) {
                incrProperty = event.xselectionrequest.property;
                answer(display, event.xselectionrequest, behaviour);
            } else if (event.type == PropertyNotify && event.xproperty.atom == incrProperty &&
                       event.xproperty.state == PropertyDelete) {
                // The first chunk goes out; asked for the second, the owner dies in the middle.
                if (chunkSent && behaviour == eBehaviour::eDieInIncr) raise(SIGKILL);
                const std::string chunk(kChunkSize, 'x');
                XChangeProperty(
                    display, event.xproperty.window, incrProperty,
                    behaviour == eBehaviour::eIncrWrongChunk ? XA_INTEGER : XInternAtom(display, "UTF8_STRING", False),
                    kByteItems, PropModeReplace, reinterpret_cast<const unsigned char*>(chunk.data()),
                    static_cast<int>(chunk.size()));
                chunkSent = true;
            }
        }
        XFlush(display);
    }
    XCloseDisplay(display);
    return 0;
}

}  // namespace Orv::UIA::Testing
