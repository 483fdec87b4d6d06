/*
 * Carries this start's message to the running instance over its Unix socket and returns the
 * verdict. The socket path is looked up, connected to with retries, fed the encoded message and
 * then read for a single answer byte. An empty result means no answer was had, while true or false
 * is what the running instance replied. The calling thread blocks throughout.
 */
#include "app/instance/HandOverClient.h"

#include "app/instance/platform/posix/InstanceLocationPosix.h"
#include "gp/common/Trace.h"
#include "gp/platform/posix/UniqueFd.h"
#include "gp/time/Clock.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Orv {

namespace {

constexpr std::string_view kTraceChannel = "+Instance";
constexpr auto kRetryPause = std::chrono::milliseconds(50);

// A connected socket to the running instance, or none. The peer must be this user: only then is it
// our own program and not something that took the name.
GP::UniqueFd connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy takes the terminating zero along. It fits because InstanceLocationPosix::find
    // refuses a path as long as sun_path or longer.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    GP::Clock::TimePoint giveUp = GP::Clock::now() + HandOverClient::kConnectPatience;
    for (;;) {
        GP::UniqueFd descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!descriptor) return {};
        if (::connect(descriptor.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ucred peer{};
            socklen_t size = sizeof peer;
            bool sameUser =
                ::getsockopt(descriptor.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
            return sameUser ? std::move(descriptor) : GP::UniqueFd();
        }
        int error = errno;
        // The running instance takes its lock before it listens, so for a moment the socket file
        // may be missing (ENOENT) or have no listener (ECONNREFUSED). Other errors end the search
        // at once.
        bool notListeningYet = error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
        if (!notListeningYet || GP::Clock::now() >= giveUp) return {};
        GP::Clock::sleepFor(kRetryPause);
    }
}

bool sendAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        // With MSG_NOSIGNAL a peer that has closed gives an error here instead of a SIGPIPE, which
        // would end this process.
        ssize_t sent = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

}  // namespace

std::optional<bool> HandOverClient::send(std::string_view appId, const HandOverMessage& message) {
    std::optional<InstanceLocationPosix> location = InstanceLocationPosix::find(appId);
    if (!location) return std::nullopt;
    GP::UniqueFd connection = connectTo(location->socketPath);
    if (!connection) {
        GP::trace(kTraceChannel, "the running instance does not answer at " + location->socketPath);
        return std::nullopt;
    }
    int descriptor = connection.get();
    if (!sendAll(descriptor, message.encode())) return std::nullopt;
    pollfd wait{descriptor, POLLIN, 0};
    auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(GP::Clock::toRealDuration(kAnswerPatience));
    char answer = 0;
    // No byte within the patience, a failed poll and a connection closed without an answer (recv
    // gives 0) all count as no answer.
    if (::poll(&wait, 1, static_cast<int>(patience.count())) <= 0 || ::recv(descriptor, &answer, 1, 0) != 1) {
        return std::nullopt;
    }
    return answer == '1';
}

}  // namespace Orv
