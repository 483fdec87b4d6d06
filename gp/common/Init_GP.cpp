#include "gp/common/Init_GP.h"

#include "gp/common/ApplicationIdentity.h"
#include "gp/common/FatalError.h"
#include "gp/common/Trace.h"
#include "gp/notify/DeviceNotificationHelper.h"
#include "gp/notify/DeviceNotifications.h"

#include <atomic>

namespace Orv::GP {

namespace {

std::atomic<bool> g_initialised{false};
std::atomic<bool> g_shutDown{false};

}  // namespace

// OLE and COM have no counterpart on Linux, so their steps of the start-up and shut-down are
// absent; the order of the remaining steps is kept.
bool Init_GP(uint32_t applicationCode, const char* applicationName) {
    if (g_initialised) GP_FATAL_ERROR("the foundation is already initialised");
    ApplicationIdentity::setCode(applicationCode);
    if (applicationName != nullptr) ApplicationIdentity::setName(applicationName);
    // Nothing in the program depends on broadcasts: without them, devices are found by scanning.
    if (!DeviceNotifications::startDeviceNotifications(applicationCode)) {
        trace("+GP", "device-change broadcasts are unavailable (no system monitor); devices are found by scanning");
    }
    DeviceNotificationHelper::startVolumeTracking();
    g_initialised = true;
    return true;
}

void Shutdown_GP() {
    DeviceNotificationHelper::stopVolumeTracking();
    DeviceNotifications::stopDeviceNotifications();
    Trace::clearChannelPrefixes();
    g_initialised = false;
    g_shutDown = true;
}

bool isGPInitialised() { return g_initialised; }

bool isGPShutDown() { return g_shutDown; }

void clearGPShutdownMarker() { g_shutDown = false; }

}  // namespace Orv::GP
