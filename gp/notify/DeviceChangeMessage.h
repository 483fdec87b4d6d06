#pragma once

#include "gp/notify/DeviceInterfaceBroadcast.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Orv::GP {

// One device-change broadcast as the notification registry dispatches it.
struct DeviceChangeMessage {
    // Drives that came or went: bit b of the unit mask is drive letter 'A' + b; volumes without a
    // letter (mount points on Linux) are named after the letters.
    struct tVolumes {
        uint32_t unitMask = 0;
        std::vector<std::string> mountPoints;
    };
    // A broadcast of another device type: listeners only learn that something changed.
    struct tOther {};

    int removed = 0;
    std::variant<tVolumes, DeviceInterfaceBroadcast, tOther> payload = tOther{};
};

}  // namespace Orv::GP
