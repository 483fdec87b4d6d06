/*
 * Alternates a search of Xlib's event queue with a poll of the display's socket, so that one
 * wanted event can be awaited without a busy loop.
 */
#include "uia/platform/x11/X11EventWait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>

namespace Orv::UIA::DETAIL {

namespace {

using tWanted = std::function<bool(const XEvent&)>;

Bool matches(Display*, XEvent* event, XPointer wanted) {
    return (*reinterpret_cast<const tWanted*>(wanted))(*event) ? True : False;
}

}  // namespace

bool waitForX11Event(Display* display, const std::function<bool(const XEvent&)>& wanted, GP::Clock::TimePoint deadline,
                     XEvent& event) {
    auto* argument = reinterpret_cast<XPointer>(const_cast<tWanted*>(&wanted));
    for (;;) {
        // XCheckIfEvent flushes, reads what the server has sent and searches the whole queue.
        if (XCheckIfEvent(display, &event, matches, argument) == True) return true;
        // Checked after the search, so an event already queued is taken even when the deadline has
        // passed.
        const GP::Clock::TimePoint now = GP::Clock::now();
        if (now >= deadline) return false;
        // Rounded up: 0.4 ms left polls for 1 ms, where 0 would spin until the deadline.
        const auto remaining =
            std::chrono::ceil<std::chrono::milliseconds>(GP::Clock::toRealDuration(deadline - now)).count();
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        const int ready = poll(&connection, 1, static_cast<int>(remaining));
        // A signal (EINTR) only leads to another round.
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0 && (connection.revents & (POLLERR | POLLHUP)) != 0) return false;
    }
}

}  // namespace Orv::UIA::DETAIL
