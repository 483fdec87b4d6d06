#pragma once

#include "keel2/USBDeviceFilter.h"
#include "keel2/USBDeviceOSHandle.h"
#include "keel2/UsbContext.h"

#include <functional>
#include <memory>

namespace Orv::Keel2 {

// Scans the present interfaces of one filter's class, decides for each found device whether the
// filter accepts it, remembers what it has seen and calls the arrival and removal callbacks.
// With notifications it also follows arrivals and removals that the system announces.
//
// Callbacks run synchronously on the thread that scans. A factory that listens for
// notifications may also be called on the notification thread; its state is not locked, so a
// factory used from a worker thread does not listen.
class USBDeviceFactory {
public:
    using Callback = std::function<void(const USBDeviceOSHandle&, const USBDeviceFilter&)>;
    class OSImpl;

    // Scans the context's bus.
    explicit USBDeviceFactory(UsbContext context = {});
    ~USBDeviceFactory();
    USBDeviceFactory(const USBDeviceFactory&) = delete;
    USBDeviceFactory& operator=(const USBDeviceFactory&) = delete;

    // Either may be empty; they replace the previous ones.
    void setCallbacks(Callback arrival, Callback removal);

    // False when the filter's class cannot be resolved or listed; the previous filter then stays.
    bool scan(const USBDeviceFilter& filter, bool withNotifications);
    void stop();

    bool isActive() const { return m_active; }
    const Callback& arrivalCallback() const { return m_arrival; }
    const Callback& removalCallback() const { return m_removal; }
    OSImpl& osImpl() { return *m_osImpl; }
    const UsbContext& context() const { return m_context; }

private:
    const UsbContext m_context;
    Callback m_arrival;
    Callback m_removal;
    std::unique_ptr<OSImpl> m_osImpl;
    bool m_active = false;
};

}  // namespace Orv::Keel2
