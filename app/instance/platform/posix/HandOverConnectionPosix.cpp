#include "app/instance/platform/posix/HandOverConnectionPosix.h"

#include "uia/app/MessageLoop.h"
#include "uia/platform/posix/DescriptorWaitable.h"

#include <sys/socket.h>

#include <cerrno>

namespace Orv {

UIA::tLoopWaitable HandOverConnectionPosix::waitable() const { return UIA::descriptorWaitable(m_descriptor.get()); }

HandOverConnectionPosix::HandOverConnectionPosix(GP::UniqueFd descriptor, Deliver deliver, Finished finished)
    : m_descriptor(std::move(descriptor)),
      m_deliver(std::move(deliver)),
      m_finished(std::move(finished)),
      m_deadline(GP::Clock::now() + kTimeLimit) {
    UIA::MessageLoop::current().addSource(this);
}

HandOverConnectionPosix::~HandOverConnectionPosix() { UIA::MessageLoop::current().removeSource(this); }

bool HandOverConnectionPosix::receive() {
    char buffer[1024];
    for (;;) {
        ssize_t count = ::recv(m_descriptor.get(), buffer, sizeof buffer, 0);
        if (count > 0) {
            m_received.append(buffer, static_cast<size_t>(count));
            if (m_received.size() > HandOverMessage::kHeaderSize + HandOverMessage::kMaxTextSize) return false;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // EAGAIN: all there is for now. Zero or an error: the peer is gone.
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// The connection finishes on every path but "incomplete and in time". Nothing here runs after the
// finished callback, which hands the connection to the loop for deletion.
void HandOverConnectionPosix::dispatch(bool readable, GP::Clock::TimePoint now) {
    bool open = !readable || receive();
    HandOverMessage message;
    HandOverMessage::eParse state = HandOverMessage::parse(m_received, message);
    if (state == HandOverMessage::eParse::eIncomplete && open && now < m_deadline) return;
    if (state == HandOverMessage::eParse::eComplete) {
        char answer = m_deliver(message) ? '1' : '0';
        [[maybe_unused]] ssize_t sent = ::send(m_descriptor.get(), &answer, 1, MSG_NOSIGNAL);
    }
    m_finished(this);
}

}  // namespace Orv
