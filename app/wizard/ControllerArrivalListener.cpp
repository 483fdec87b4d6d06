/*
 * Filters the registry's device broadcasts down to arrivals of one vendor's interfaces and posts a
 * call for each to the application, staying registered for exactly as long as the listener lives.
 */
#include "app/wizard/ControllerArrivalListener.h"

#include "gp/notify/DeviceNotifications.h"
#include "gp/text/WideText.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ProductIds.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"

namespace Orv {

ControllerArrivalListener::ControllerArrivalListener(std::function<void()> onArrival)
    : m_onArrival(std::make_shared<std::function<void()>>(std::move(onArrival))) {
    // Comes after the callback is stored, because a broadcast may arrive from the monitor's thread
    // as soon as the listener is registered.
    GP::DeviceNotifications::addListener(this);
}

// Once removed, no broadcast reaches the listener: the registry delivers under the lock that
// removal takes. Calls already posted find the callback gone.
ControllerArrivalListener::~ControllerArrivalListener() { GP::DeviceNotifications::removeListener(this); }

void ControllerArrivalListener::onDeviceInterfaceChange(int removed, const GP::DeviceInterfaceBroadcast& broadcast) {
    if (removed != 0) {
        return;
    }
    const Keel2::USBDeviceInfo arrived =
        Keel2::DeviceIdentity::parsePathIdentity(GP::WideText::lowerCase(broadcast.deviceName));
    UIA::Application* application = UIA::currentApplication();
    // Without a running application there is no UI thread to post to, so the arrival is dropped.
    if (arrived.vendorId != Keel2::kVendorId || application == nullptr) {
        return;
    }
    application->postToUiThread([onArrival = std::weak_ptr(m_onArrival)] {
        // The locked pointer keeps the callback alive until it returns, even if it destroys the
        // listener.
        if (std::shared_ptr<std::function<void()>> callback = onArrival.lock()) {
            (*callback)();
        }
    });
}

}  // namespace Orv
