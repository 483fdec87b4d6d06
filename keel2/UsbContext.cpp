/*
 * Picks the bus a context works on, preferring its own transport, and pauses on the context's
 * clock.
 */
#include "keel2/UsbContext.h"

#include "keel2/drivers/UsbDfuDriver.h"

namespace Orv::Keel2 {

std::shared_ptr<UsbTransport> UsbContext::bus() const { return transport ? transport : UsbDfuDriver::transport(); }

void UsbContext::pause(GP::Clock::Duration duration) const {
    if (duration > GP::Clock::Duration::zero()) clock->sleepUntil(clock->now() + duration);
}

}  // namespace Orv::Keel2
