#pragma once

#include "gp/notify/DeviceNotificationListener.h"

#include <functional>
#include <memory>

namespace Orv {

// Tells the UI thread when the system reports an interface of the maker's vendor id arriving (a
// controller plugged in), through the device-notification registry. The broadcasts come on the
// monitor's thread; the callback runs on the UI thread, posted there, and never once the listener
// is gone. Created and destroyed on the UI thread.
class ControllerArrivalListener : private GP::DeviceNotificationListener {
public:
    explicit ControllerArrivalListener(std::function<void()> onArrival);
    ~ControllerArrivalListener() override;
    ControllerArrivalListener(const ControllerArrivalListener&) = delete;
    ControllerArrivalListener& operator=(const ControllerArrivalListener&) = delete;

private:
    void onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) override;

    // Shared with the posted calls, which hold it weakly: it goes with the listener.
    std::shared_ptr<std::function<void()>> m_onArrival;
};

}  // namespace Orv
