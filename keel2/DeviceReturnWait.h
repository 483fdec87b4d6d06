#pragma once

#include "gp/notify/DeviceNotificationListener.h"
#include "gp/notify/Guid.h"
#include "gp/time/Clock.h"
#include "keel2/IoEvent.h"
#include "keel2/USBDeviceFilter.h"

#include <map>
#include <optional>
#include <string>

namespace Orv::Keel2 {

// Follows a device that is leaving the bus and coming back (a detach into DFU mode, a reboot
// after manifestation), so that the host looks for it as soon as it is there instead of after
// fixed pauses.
//
// It wakes when the system reports the arrival of an interface of the filter's vendor id, and
// every kScanPeriod otherwise. A device whose path has just appeared is given kSettleTime before
// anyone opens it, since a device that has only just enumerated may still refuse requests. The
// bound is the upper limit of the whole wait.
class DeviceReturnWait : private GP::DeviceNotificationListener {
public:
    static constexpr GP::Clock::Duration kScanPeriod = std::chrono::milliseconds(250);
    static constexpr GP::Clock::Duration kSettleTime = std::chrono::milliseconds(200);

    DeviceReturnWait(const USBDeviceFilter& filter, GP::Clock::Duration bound);
    ~DeviceReturnWait() override;
    DeviceReturnWait(const DeviceReturnWait&) = delete;
    DeviceReturnWait& operator=(const DeviceReturnWait&) = delete;

    // Waits until an interface of the filter's class and ids has been present for the settle
    // time, and returns true then: the moment for a scan that opens it. After a scan that did not
    // get the device (it may still be starting), the next call waits for the next wake-up before
    // it answers true again. False once the bound has passed.
    bool next();

private:
    void onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) override;

    // Lists the matching interfaces, remembers when each one was first seen and forgets those
    // that left; the earliest moment one of them has settled.
    std::optional<GP::Clock::TimePoint> earliestSettled(GP::Clock::TimePoint now);

    USBDeviceFilter m_filter;
    std::optional<GP::Guid> m_interfaceClass;
    GP::Clock::TimePoint m_deadline;
    std::optional<GP::Clock::TimePoint> m_lastAnswer;
    std::map<std::wstring, GP::Clock::TimePoint> m_firstSeen;
    IoEvent m_arrival;  // set from the thread that delivers the system's broadcasts
};

}  // namespace Orv::Keel2
