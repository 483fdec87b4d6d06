/*
 * Keeps one process-wide registry of listeners and passes each delivered broadcast to them in the
 * order they were added. The monitor's thread and direct callers both enter through deliver, which
 * picks a dispatch function by the payload's type and holds the registry lock until the last
 * listener returns. That lock is recursive, so callbacks can change the list, and the dispatch
 * loops therefore use positions instead of iterators. Starting opens the registry before the
 * monitor runs; stopping ends the monitor before the registry is emptied.
 */
#include "gp/notify/DeviceNotifications.h"

#include "gp/GpPlatform.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace Orv::GP {

namespace {

struct Registry {
    std::recursive_mutex mutex;
    // Not owned. A listener has to be removed before it is destroyed, as dispatching calls through
    // these pointers.
    std::vector<DeviceNotificationListener*> listeners;
    bool initialised = false;
    std::string title;
    // Set only after a successful start, so a non-null pointer means that system broadcasts are
    // coming in.
    std::unique_ptr<DeviceChangeMonitor> monitor;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The shifts 24, 16, 8 and 0 take the bytes from the top: 0x41424344 gives
// "Orv-ABCD-DeviceNotificationWindow", and a zero byte becomes '?'.
std::string titleFor(uint32_t applicationCode) {
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        auto byte = static_cast<unsigned char>((applicationCode >> shift) & 0xFF);
        code += byte < 32 ? '?' : static_cast<char>(byte);
    }
    return fmt::format("Orv-{}-DeviceNotificationWindow", code);
}

// A unit mask of 0x5 has bits 0 and 2 set and gives the names "A" and "C"; mount points follow.
// One name goes through the whole list before the next name starts.
void dispatchVolumes(Registry& r, int removed, const DeviceChangeMessage::tVolumes& volumes) {
    std::vector<std::string> names;
    for (int bit = 0; bit < 32; ++bit) {
        if (volumes.unitMask & (1u << bit)) names.emplace_back(1, static_cast<char>('A' + bit));
    }
    names.insert(names.end(), volumes.mountPoints.begin(), volumes.mountPoints.end());
    for (const std::string& name : names) {
        // The list is read again on every step: a listener may change it from inside its call.
        for (size_t i = 0; i < r.listeners.size(); ++i) r.listeners[i]->onVolumeChange(removed, name);
    }
}

void dispatchInterface(Registry& r, int removed, const DeviceInterfaceBroadcast& broadcast) {
    // When a call replaces the listener at the current position (it removed itself or another
    // one before it), the new occupant of that position is handled next instead of being skipped.
    size_t i = 0;
    while (i < r.listeners.size()) {
        DeviceNotificationListener* listener = r.listeners[i];
        listener->onDeviceChange(removed);
        // The first call may have removed the listener, or even destroyed it, so the old pointer
        // is compared but not called through. With A, B, C listed, when B removes itself at
        // position 1, C moves there and gets both of its calls next.
        if (i >= r.listeners.size() || r.listeners[i] != listener) continue;
        listener->onDeviceInterfaceChange(removed, broadcast);
        if (i < r.listeners.size() && r.listeners[i] == listener) ++i;
    }
}

void dispatchOther(Registry& r, int removed) {
    for (size_t i = 0; i < r.listeners.size(); ++i) r.listeners[i]->onDeviceChange(removed);
}

}  // namespace

bool DeviceNotifications::startDeviceNotifications(uint32_t applicationCode, bool withSystemMonitor) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        // The first start wins: a repeated one changes neither the title nor the monitor, and just
        // tells whether the requested monitor is there.
        if (r.initialised) return !withSystemMonitor || r.monitor != nullptr;
        // Set before the monitor starts, because deliver drops messages while this is false. It
        // stays set when the monitor fails, so the registry still works with direct deliveries.
        r.initialised = true;
        r.title = titleFor(applicationCode);
    }
    if (!withSystemMonitor) return true;
    auto monitor = createSystemDeviceChangeMonitor([](const DeviceChangeMessage& m) { deliver(m); });
    if (!monitor || !monitor->start()) return false;
    std::lock_guard lock(r.mutex);
    r.monitor = std::move(monitor);
    return true;
}

void DeviceNotifications::stopDeviceNotifications() {
    Registry& r = registry();
    std::unique_ptr<DeviceChangeMonitor> monitor;
    {
        std::lock_guard lock(r.mutex);
        monitor = std::move(r.monitor);
    }
    // The monitor thread takes the registry lock to deliver, so it is stopped without holding it.
    if (monitor) monitor->stop();
    std::lock_guard lock(r.mutex);
    // Listeners do not carry over to a later start; they have to be added again.
    r.listeners.clear();
    r.title.clear();
    r.initialised = false;
}

// Duplicates are not filtered: a listener added twice is listed twice, and each removeListener
// call takes out one entry, the earliest.
void DeviceNotifications::addListener(DeviceNotificationListener* listener) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.initialised || listener == nullptr) return;
    r.listeners.push_back(listener);
}

// Waits for a dispatch running on another thread, so once this returns, a listener that was listed
// once gets no further calls.
void DeviceNotifications::removeListener(DeviceNotificationListener* listener) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = std::find(r.listeners.begin(), r.listeners.end(), listener);
    if (found != r.listeners.end()) r.listeners.erase(found);
}

void DeviceNotifications::deliver(const DeviceChangeMessage& message) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.initialised) return;
    if (auto* volumes = std::get_if<DeviceChangeMessage::tVolumes>(&message.payload)) {
        dispatchVolumes(r, message.removed, *volumes);
    } else if (auto* broadcast = std::get_if<DeviceInterfaceBroadcast>(&message.payload)) {
        dispatchInterface(r, message.removed, *broadcast);
    } else {
        dispatchOther(r, message.removed);
    }
}

// The registry's address makes the name distinct, since each loaded copy of the library has its
// own registry object.
std::string DeviceNotifications::receiverClassName() {
    return fmt::format("OrvDeviceNotificationWndClass{:p}", static_cast<const void*>(&registry()));
}

std::string DeviceNotifications::receiverTitle() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.title;
}

}  // namespace Orv::GP
