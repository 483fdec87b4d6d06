#pragma once

#include "gp/notify/Guid.h"

#include <string>

namespace Orv::GP {

// What the system tells about a device interface that arrived or left: its class and its path
// (the device name of the broadcast), as the system spells it.
struct DeviceInterfaceBroadcast {
    Guid interfaceClass;
    std::wstring deviceName;
};

}  // namespace Orv::GP
