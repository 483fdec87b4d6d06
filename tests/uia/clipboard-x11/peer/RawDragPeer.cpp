/*
 * Plays either side of an XDND drag over its own X connection. As the source it takes
 * XdndSelection, sends enter and position, waits for the status, sends the drop and waits for the
 * finish, answering selection requests during both waits. As the target it shows a window, answers
 * positions with a status, converts the selection after the drop and then reports the finish. Both
 * sides wait in waitFor, which bounds each wait, and report their progress as flushed lines on
 * stdout.
 */
#include "RawDragPeer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace Orv::UIA::Testing {

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
// Every wait for the other side ends within this.
constexpr std::chrono::seconds kWaitBound{10};
// The longest sleep before waitFor looks at the clock again, so a wait may overrun its bound by
// about this much.
constexpr int kPollSliceMs = 50;
constexpr long kVersion = 5;
// XdndEnter carries the version in the top byte of its second item: 5 << 24 is 0x05000000, and
// 0x05000001 with the flag for more than three types.
constexpr int kVersionShift = 24;
// XdndPosition packs the root position into one item, x above y: (100, 50) becomes 100 << 16 | 50,
// which is 6553650.
constexpr int kPositionShift = 16;
constexpr long kMoreThanThreeTypes = 1;
constexpr long kAccepts = 1;
constexpr int kTargetSide = 100;
constexpr const char* kPeerText = "from another program ✓";
// Only the first line is a file URI without a host; its %20 is a space, so it names "/tmp/firmware
// image.bin". The second names another host, the third has no scheme, and the fourth is a comment
// in the text/uri-list format.
constexpr const char* kUriList =
    "file:///tmp/firmware%20image.bin\r\nfile://otherhost/etc/passwd\r\nrelative/path\r\n# a comment\r\n";

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Flushes each line, since stdout into a pipe is fully buffered and the reader would otherwise see
// nothing until the exit.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// With an empty event mask the X server delivers the event to the client that created the window,
// whatever that client selected, so XDND messages need no XSelectInput.
void sendMessage(Display* display, ::Window to, Atom type, const std::array<long, 5>& data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, to, False, NoEventMask, &event);
    XFlush(display);
}

// The next event for which `wanted` holds, handing the others to `other`; false after the bound.
template <class Wanted, class Other>
bool waitFor(Display* display, Wanted wanted, Other other, XEvent& event) {
    const auto until = std::chrono::steady_clock::now() + kWaitBound;
    while (std::chrono::steady_clock::now() < until) {
        // Empties Xlib's own queue before polling: events it has already read no longer make the
        // socket readable, so polling first could sleep while one is waiting.
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (wanted(event)) return true;
            other(event);
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, kPollSliceMs);
    }
    return false;
}

class RawSource {
public:
    // Lists the types and takes the selection before any message goes out, because a target may
    // ask for either as soon as it gets XdndEnter. The behaviour is kept as a view, so its text
    // must outlive the object.
    RawSource(Display* display, std::string_view behaviour) : m_display(display), m_behaviour(behaviour) {
        m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // The uri-list comes fourth, past the three type slots of XdndEnter, so a target finds it
        // only by reading XdndTypeList.
        if (m_behaviour == "files") {
            m_types = {atom(display, "application/x-peer-a"), atom(display, "application/x-peer-b"),
                       atom(display, "application/x-peer-c"), atom(display, "text/uri-list")};
        } else if (m_behaviour == "bad-answer") {
            m_types = {atom(display, "UTF8_STRING"), atom(display, "text/uri-list")};
        } else {
            m_types = {atom(display, "UTF8_STRING")};
        }
        XChangeProperty(display, m_window, atom(display, "XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(m_types.data()), static_cast<int>(m_types.size()));
        XSetSelectionOwner(display, atom(display, "XdndSelection"), m_window, CurrentTime);
    }

    int run(::Window target, int x, int y) {
        std::array<long, 5> enter{static_cast<long>(m_window), kVersion << kVersionShift, None, None, None};
        // Up to three types travel in items 2 to 4, unused ones staying None. With four, all three
        // slots stay None and the flag sends the target to the list.
        if (m_types.size() > 3) {
            enter[1] |= kMoreThanThreeTypes;
        } else {
            for (size_t i = 0; i < m_types.size(); ++i) enter[2 + i] = static_cast<long>(m_types[i]);
        }
        sendMessage(m_display, target, atom(m_display, "XdndEnter"), enter);
        sendMessage(m_display, target, atom(m_display, "XdndPosition"),
                    {static_cast<long>(m_window), 0, (static_cast<long>(x) << kPositionShift) | y, CurrentTime,
                     static_cast<long>(atom(m_display, "XdndActionCopy"))});
        XEvent event;
        if (!waitForMessage("XdndStatus", event)) return kExitFailure;
        say("status accepted=" + std::to_string(event.xclient.data.l[1] & kAccepts));
        // The caller now closes the display, which destroys the window and gives up the selection;
        // the target gets neither XdndLeave nor XdndDrop.
        if (m_behaviour == "vanish") return kExitSuccess;
        sendMessage(m_display, target, atom(m_display, "XdndDrop"),
                    {static_cast<long>(m_window), 0, CurrentTime, 0, 0});
        if (!waitForMessage("XdndFinished", event)) return kExitFailure;
        say("finished accepted=" + std::to_string(event.xclient.data.l[1] & kAccepts));
        return kExitSuccess;
    }

private:
    bool waitForMessage(const char* name, XEvent& event) {
        const Atom type = atom(m_display, name);
        const auto isMessage = [&](const XEvent& candidate) {
            return candidate.type == ClientMessage && candidate.xclient.message_type == type;
        };
        return waitFor(
            m_display, isMessage, [this](XEvent& other) { serve(other); }, event);
    }

    // Writes the property before sending SelectionNotify, as the requestor reads it on that event.
    // An empty answer leaves the reply's property None, which refuses the conversion: "vanish"
    // offers UTF8_STRING but refuses it this way.
    void serve(const XEvent& event) {
        if (event.type != SelectionRequest) return;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        const std::string body = answerFor(request.target);
        if (!body.empty() || m_behaviour == "bad-answer") {
            // The reply still names the property as if all went well, so the requestor can notice
            // the wrong type only when it reads the property.
            const Atom type = m_behaviour == "bad-answer" ? atom(m_display, "application/x-wrong") : request.target;
            XChangeProperty(m_display, request.requestor, request.property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(m_display, request.requestor, False, NoEventMask, &reply);
        XFlush(m_display);
    }

    std::string answerFor(Atom target) {
        if (m_behaviour == "bad-answer") return "not what was asked";
        if (target == atom(m_display, "UTF8_STRING") && m_behaviour == "text") return kPeerText;
        if (target == atom(m_display, "text/uri-list") && m_behaviour == "files") return kUriList;
        return {};
    }

    Display* m_display;
    std::string_view m_behaviour;
    ::Window m_window;
    std::vector<Atom> m_types;
};

}  // namespace

int runRawDragSource(std::string_view behaviour, unsigned long target, int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return kExitFailure;
    const int status = RawSource(display, behaviour).run(static_cast<::Window>(target), x, y);
    XCloseDisplay(display);
    return status;
}

int runRawDropTarget(int x, int y) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return kExitFailure;
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, kTargetSide, kTargetSide, 0,
                                                0, WhitePixel(display, DefaultScreen(display)));
    // Selected before the window is mapped, or the MapNotify awaited below could be missed.
    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
    // Announces XDND support before the window is shown, with the version as the value. Xlib takes
    // format 32 items as longs, hence the type of kVersion.
    XChangeProperty(display, window, atom(display, "XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&kVersion), 1);
    XMapRaised(display, window);
    XEvent event;
    const auto ignore = [](const XEvent&) {};
    if (!waitFor(
            display, [](const XEvent& e) { return e.type == MapNotify; }, ignore, event))
        return kExitFailure;
    say("ready");
    const Atom copy = atom(display, "XdndActionCopy");
    bool hovered = false;
    // Answers positions as a side effect of looking for the drop: each XdndPosition gets an
    // accepting status, sent to the window in the message's first item, but only the first one
    // prints "hovered".
    const auto isDrop = [&](const XEvent& candidate) {
        if (candidate.type != ClientMessage) return false;
        const Atom type = candidate.xclient.message_type;
        const auto source = static_cast<::Window>(candidate.xclient.data.l[0]);
        if (type == atom(display, "XdndPosition")) {
            sendMessage(display, source, atom(display, "XdndStatus"),
                        {static_cast<long>(window), kAccepts, 0, 0, static_cast<long>(copy)});
            if (!hovered) say("hovered");
            hovered = true;
        }
        return type == atom(display, "XdndDrop");
    };
    if (!waitFor(display, isDrop, ignore, event)) return kExitFailure;
    // Copied out now, because the next waitFor overwrites the event.
    const auto source = static_cast<::Window>(event.xclient.data.l[0]);
    const Atom property = atom(display, "PEER_DROP");
    XConvertSelection(display, atom(display, "XdndSelection"), atom(display, "UTF8_STRING"), property, window,
                      static_cast<Time>(event.xclient.data.l[2]));
    const auto isAnswer = [](const XEvent& candidate) { return candidate.type == SelectionNotify; };
    if (!waitFor(display, isAnswer, ignore, event) || event.xselection.property == None) return kExitFailure;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    // The length counts units of 4 bytes, so LONG_MAX / 4 asks for the whole value in one read;
    // True deletes the property once it is read.
    XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format, &items,
                       &remaining, &data);
    say("dropped: " + std::string(reinterpret_cast<const char*>(data), items));
    if (data != nullptr) XFree(data);
    // Sent only after the data has been read, since a source may stop serving the selection on
    // XdndFinished, as RawSource does.
    sendMessage(display, source, atom(display, "XdndFinished"),
                {static_cast<long>(window), kAccepts, static_cast<long>(copy), 0, 0});
    XCloseDisplay(display);
    return kExitSuccess;
}

}  // namespace Orv::UIA::Testing
