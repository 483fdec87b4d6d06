#include "app/instance/InstanceMarker.h"

#include "app/instance/UriPattern.h"
#include "gp/common/Trace.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/IMainWindow.h"
#include "uia/app/MessageLoop.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Orv {

namespace {

// Always on: a start that cannot take part in the rule should say why.
constexpr std::string_view kTraceChannel = "+Instance";
constexpr int kBacklog = 8;

int listenAt(const std::string& path) {
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, kBacklog) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

bool peerIsThisUser(int descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

bool namesExistingFileOrFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::path(path).is_absolute() && std::filesystem::exists(path, error);
}

}  // namespace

InstanceMarker::eClaim InstanceMarker::claim(const InstanceLocation& location,
                                             std::unique_ptr<InstanceMarker>& marker) {
    int lock = ::open(location.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        GP::trace(kTraceChannel, "cannot open " + location.lockPath + ": " + std::strerror(errno));
        return eClaim::Failed;
    }
    // The lock dies with its holder, so a crashed instance never blocks the next start: whoever
    // holds the lock is the running instance, whatever socket file lies around.
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(lock);
        if (error == EWOULDBLOCK) return eClaim::HeldByOther;
        GP::trace(kTraceChannel, "cannot lock " + location.lockPath + ": " + std::strerror(error));
        return eClaim::Failed;
    }
    ::unlink(location.socketPath.c_str());
    int listener = listenAt(location.socketPath);
    if (listener < 0) {
        GP::trace(kTraceChannel, "cannot listen at " + location.socketPath + ": " + std::strerror(errno));
        ::close(lock);
        return eClaim::Failed;
    }
    marker.reset(new InstanceMarker(location, lock, listener));
    return eClaim::Claimed;
}

InstanceMarker::InstanceMarker(InstanceLocation location, int lock, int listener)
    : m_location(std::move(location)), m_lock(lock), m_listener(listener) {
    UIA::MessageLoop::current().addSource(this);
}

// The socket goes before the lock, so a new instance that takes the lock next never sees its own
// fresh socket removed.
InstanceMarker::~InstanceMarker() {
    UIA::MessageLoop::current().removeSource(this);
    m_connections.clear();
    ::unlink(m_location.socketPath.c_str());
    ::close(m_listener);
    ::close(m_lock);
}

void InstanceMarker::dispatch(bool readable, GP::Clock::TimePoint) {
    if (!readable) return;
    for (;;) {
        int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!peerIsThisUser(peer)) {
            ::close(peer);
            continue;
        }
        m_connections.push_back(std::make_unique<HandOverConnection>(
            peer, &InstanceMarker::deliver, [this](HandOverConnection* done) { finish(done); }));
    }
}

void InstanceMarker::finish(HandOverConnection* connection) {
    std::erase_if(m_connections, [connection](const auto& owned) { return owned.get() == connection; });
}

bool InstanceMarker::deliver(const HandOverMessage& message) {
    UIA::Application* application = UIA::currentApplication();
    if (application == nullptr) return false;
    bool handled = false;
    UIA::tTextEventData data{message.text};
    if (message.kind == HandOverMessage::eOpenFile && namesExistingFileOrFolder(message.text)) {
        handled = application->sendEvent(UIA::eOpenFile, &data, nullptr);
    } else if (message.kind == HandOverMessage::eOpenText && !message.text.empty() &&
               matchesGenericUriPattern(message.text)) {
        handled = application->sendEvent(UIA::eOpenText, &data, nullptr);
    }
    if (UIA::IMainWindow* window = application->mainWindow()) window->bringToFront();
    return handled;
}

}  // namespace Orv
