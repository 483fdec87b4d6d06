#include "uia/platform/posix/LoopWaiterPosix.h"

#include "uia/UiaPlatform.h"

#include "gp/common/FatalError.h"
#include "uia/platform/posix/DescriptorWaitable.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace Orv::UIA {

std::unique_ptr<LoopWaiter> Platform::createLoopWaiter() { return std::make_unique<LoopWaiterPosix>(); }

LoopWaiterPosix::LoopWaiterPosix() : m_wakeDescriptor(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // Without its wake-up the loop would miss work posted by other threads and hang.
    if (!m_wakeDescriptor) GP_FATAL_ERROR("cannot create the message loop's eventfd");
}

void LoopWaiterPosix::wake() {
    uint64_t one = 1;
    // The counter saturates long before it could overflow; a failed write (EAGAIN) means a wake-up
    // is already pending, which is all that is needed.
    [[maybe_unused]] ssize_t written = ::write(m_wakeDescriptor.get(), &one, sizeof one);
}

void LoopWaiterPosix::drainWakeUps() {
    uint64_t count;
    while (::read(m_wakeDescriptor.get(), &count, sizeof count) > 0) {}
}

void LoopWaiterPosix::wait(std::span<const tLoopWaitable> waitables, std::span<bool> signalled,
                           std::optional<std::chrono::nanoseconds> timeout) {
    m_pollSet.clear();
    m_pollSet.push_back({m_wakeDescriptor.get(), POLLIN, 0});
    for (tLoopWaitable waitable : waitables) {
        m_pollSet.push_back({descriptorOf(waitable), POLLIN, 0});  // poll ignores negative descriptors
    }

    timespec limit{};
    if (timeout) {
        // Rounded up to whole microseconds so that a wait never ends just before its deadline
        // and spins through passes with nothing due.
        auto micros = std::chrono::ceil<std::chrono::microseconds>(*timeout);
        limit.tv_sec = static_cast<time_t>(micros.count() / 1000000);
        limit.tv_nsec = static_cast<long>((micros.count() % 1000000) * 1000);
    }
    int result;
    do {
        result = ::ppoll(m_pollSet.data(), m_pollSet.size(), timeout ? &limit : nullptr, nullptr);
    } while (result < 0 && errno == EINTR && !timeout);

    for (size_t i = 0; i < signalled.size(); ++i) {
        signalled[i] = result > 0 && (m_pollSet[i + 1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    if (result > 0 && (m_pollSet[0].revents & POLLIN) != 0) drainWakeUps();
}

}  // namespace Orv::UIA
