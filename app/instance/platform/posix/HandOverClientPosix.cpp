#include "app/instance/HandOverClient.h"

#include "gp/common/Trace.h"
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

// A connected socket to the running instance, or -1. The peer must be this user: only then is it
// our own program and not something that took the name.
int connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    GP::Clock::TimePoint giveUp = GP::Clock::now() + HandOverClient::kConnectPatience;
    for (;;) {
        int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0) return -1;
        if (::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ucred peer{};
            socklen_t size = sizeof peer;
            if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid()) {
                return descriptor;
            }
            ::close(descriptor);
            return -1;
        }
        int error = errno;
        ::close(descriptor);
        bool notListeningYet = error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
        if (!notListeningYet || GP::Clock::now() >= giveUp) return -1;
        GP::Clock::sleepFor(kRetryPause);
    }
}

bool sendAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t sent = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

}  // namespace

bool HandOverClient::send(const InstanceLocation& location, const HandOverMessage& message) {
    int descriptor = connectTo(location.socketPath);
    if (descriptor < 0) {
        GP::trace(kTraceChannel, "the running instance does not answer at " + location.socketPath);
        return false;
    }
    char answer = '0';
    if (sendAll(descriptor, message.encode())) {
        pollfd wait{descriptor, POLLIN, 0};
        auto patience =
            std::chrono::duration_cast<std::chrono::milliseconds>(GP::Clock::toRealDuration(kAnswerPatience));
        if (::poll(&wait, 1, static_cast<int>(patience.count())) > 0 && ::recv(descriptor, &answer, 1, 0) != 1) {
            answer = '0';
        }
    }
    ::close(descriptor);
    return answer == '1';
}

}  // namespace Orv
