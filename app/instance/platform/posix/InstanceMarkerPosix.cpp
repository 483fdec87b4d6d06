/*
 * Makes this process the running instance and serves the starts that come after it. Claiming takes
 * the file lock, then replaces the socket, then registers the marker with the message loop. From
 * there dispatch accepts peers, and each becomes a connection that reads its message, passes it to
 * InstanceMarker::deliver and reports back to finish. Construction, dispatch and destruction all
 * use the current thread's loop, so they belong on one thread.
 */
#include "app/instance/platform/posix/InstanceMarkerPosix.h"

#include "gp/common/Trace.h"
#include "uia/app/MessageLoop.h"
#include "uia/platform/posix/DescriptorWaitable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Orv {

namespace {

// Always on: a start that cannot take part in the rule should say why.
constexpr std::string_view kTraceChannel = "+Instance";
constexpr int kBacklog = 8;

// The listener is non-blocking because dispatch accepts until nothing is left, and a blocking
// accept would then stall the loop's thread.
GP::UniqueFd listenAt(const std::string& path) {
    GP::UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener) return {};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), kBacklog) != 0) {
        return {};
    }
    return listener;
}

// The kernel records these credentials when the peer connects, so they do not depend on anything
// the peer sends.
bool peerIsThisUser(int descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

InstanceMarker::eClaim InstanceMarker::claim(std::string_view appId, std::unique_ptr<InstanceMarker>& marker) {
    std::optional<InstanceLocationPosix> location = InstanceLocationPosix::find(appId);
    if (!location) {
        GP::trace(kTraceChannel, "no private folder for the instance socket; this start does not look for another");
        return eClaim::eFailed;
    }
    return InstanceMarkerPosix::claim(*location, marker);
}

InstanceMarker::eClaim InstanceMarkerPosix::claim(const InstanceLocationPosix& location,
                                                  std::unique_ptr<InstanceMarker>& marker) {
    // O_CLOEXEC matters for the lock: an flock belongs to the open file, so a started program that
    // inherited the descriptor would keep the lock held after this process ended. O_NOFOLLOW
    // refuses a link in place of the lock file.
    GP::UniqueFd lock(::open(location.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) {
        GP::trace(kTraceChannel, "cannot open " + location.lockPath + ": " + std::strerror(errno));
        return eClaim::eFailed;
    }
    // The lock dies with its holder, so a crashed instance never blocks the next start: whoever
    // holds the lock is the running instance, whatever socket file lies around.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        // LOCK_NB turns a held lock into this error instead of a wait. It is an ordinary outcome,
        // so it is not traced.
        if (error == EWOULDBLOCK) return eClaim::eHeldByOther;
        GP::trace(kTraceChannel, "cannot lock " + location.lockPath + ": " + std::strerror(error));
        return eClaim::eFailed;
    }
    ::unlink(location.socketPath.c_str());
    // bind fails on a name that exists, hence the removal just before. That removal may happen
    // only under the lock, or it would take away a live instance's socket.
    GP::UniqueFd listener = listenAt(location.socketPath);
    if (!listener) {
        GP::trace(kTraceChannel, "cannot listen at " + location.socketPath + ": " + std::strerror(errno));
        return eClaim::eFailed;
    }
    // Only now is the caller's marker touched. On the failures above, the local descriptor closes
    // and lets the lock go with it.
    marker.reset(new InstanceMarkerPosix(location, std::move(lock), std::move(listener)));
    return eClaim::eClaimed;
}

UIA::tLoopWaitable InstanceMarkerPosix::waitable() const { return UIA::descriptorWaitable(m_listener.get()); }

InstanceMarkerPosix::InstanceMarkerPosix(InstanceLocationPosix location, GP::UniqueFd lock, GP::UniqueFd listener)
    : m_location(std::move(location)), m_lock(std::move(lock)), m_listener(std::move(listener)) {
    UIA::MessageLoop::current().addSource(this);
}

// The socket goes before the lock, so a new instance that takes the lock next never sees its own
// fresh socket removed.
InstanceMarkerPosix::~InstanceMarkerPosix() {
    UIA::MessageLoop::current().removeSource(this);
    // The connections' finished callbacks hold a pointer to this marker, so they are destroyed
    // while it is still whole. Starts not yet answered see their connection close.
    m_connections.clear();
    ::unlink(m_location.socketPath.c_str());
    m_listener.reset();
    // The lock file itself stays on disk. If it were removed, one process could hold the old file
    // and another lock a new one of the same name.
    m_lock.reset();
}

void InstanceMarkerPosix::dispatch(bool readable, GP::Clock::TimePoint) {
    if (!readable) return;
    for (;;) {
        GP::UniqueFd peer(::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer) {
            // An interrupted call, or a start that gave up while queued, must not keep the others
            // waiting. Any other error, such as EAGAIN once the queue is empty, ends the round.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!peerIsThisUser(peer.get())) continue;
        m_connections.push_back(std::make_unique<HandOverConnectionPosix>(
            std::move(peer), &InstanceMarker::deliver, [this](HandOverConnectionPosix* done) { finish(done); }));
    }
}

// Called from the connection's own dispatch: the loop destroys it once that dispatch is over.
void InstanceMarkerPosix::finish(HandOverConnectionPosix* connection) {
    auto found = std::find_if(m_connections.begin(), m_connections.end(),
                              [connection](const auto& owned) { return owned.get() == connection; });
    if (found == m_connections.end()) return;
    // Ownership moves out before the erase, which would otherwise destroy the connection while its
    // dispatch is still on the stack.
    std::unique_ptr<HandOverConnectionPosix> done = std::move(*found);
    m_connections.erase(found);
    UIA::MessageLoop::current().deleteLater(std::move(done));
}

}  // namespace Orv
