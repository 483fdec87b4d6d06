#pragma once

#include "gp/notify/DeviceNotificationListener.h"
#include "gp/notify/Guid.h"
#include "gp/time/Clock.h"
#include "keel2/IoEvent.h"
#include "keel2/USBDeviceFilter.h"
#include "keel2/USBDeviceOSHandle.h"
#include "keel2/UsbContext.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// Follows a device that is leaving the bus and coming back (a detach into DFU mode, a reboot
// after manifestation), so that the host looks for it as soon as it is there instead of after
// fixed pauses.
//
// It wakes when the system reports the arrival of an interface of the filter's vendor id, and
// every kScanPeriod otherwise. An interface whose path has just appeared is left alone for
// kSettleTime, since a device that has only just enumerated may still refuse requests. The bound
// is the upper limit of the whole wait.
class DeviceReturnWait : private GP::DeviceNotificationListener {
public:
    using Arrival = std::function<void(const USBDeviceOSHandle&, const USBDeviceFilter&)>;

    static constexpr GP::Clock::Duration kScanPeriod = std::chrono::milliseconds(250);
    static constexpr GP::Clock::Duration kSettleTime = std::chrono::milliseconds(200);

    // Looks on the context's bus, and bounds the wait on its clock.
    DeviceReturnWait(const USBDeviceFilter& filter, GP::Clock::Duration bound, UsbContext context = {});
    ~DeviceReturnWait() override;
    DeviceReturnWait(const DeviceReturnWait&) = delete;
    DeviceReturnWait& operator=(const DeviceReturnWait&) = delete;

    // Waits until interfaces of the filter's class and ids have settled, and returns true then:
    // at once for one that has newly settled, otherwise once per wake-up, so that a device that
    // did not answer yet (it may still be starting) is tried again. False once the bound has
    // passed.
    bool next();

    // Hands each interface that had settled when next() answered, and that the filter accepts,
    // to `arrival`, as a scan of the filter would.
    void scanSettled(const Arrival& arrival) const;

private:
    void onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) override;

    // Lists the matching interfaces, remembering when each one was first seen and forgetting
    // those that left.
    void refresh(GP::Clock::TimePoint now);

    const UsbContext m_context;
    USBDeviceFilter m_filter;
    std::optional<GP::Guid> m_interfaceClass;
    GP::Clock::TimePoint m_deadline;
    std::optional<GP::Clock::TimePoint> m_lastAnswer;
    std::map<std::wstring, GP::Clock::TimePoint> m_firstSeen;
    std::set<std::wstring> m_handedOut;   // settled interfaces next() has answered for
    std::vector<std::wstring> m_settled;  // as of the last answer
    IoEvent m_arrival;                    // set from the thread that delivers the system's broadcasts
};

}  // namespace Orv::Keel2
