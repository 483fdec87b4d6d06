#pragma once

#include "gp/notify/Guid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orv::GP {

// The text that names one device interface, in the form the identity parser of Keel2 reads:
//   usb#vid_1234&pid_0a30&rev_0044#bus001-port1.4-if0#{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}
// It carries the device's ids, where the device sits (so the driver can find it again), the
// interface number for per-interface classes and the interface class. Always lower case.
struct DeviceInterfacePath {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t revision = 0;
    std::string location;      // "bus001-port1.4", or "sim-port1" on the simulated bus
    int interfaceNumber = -1;  // -1 for a path that names the whole device
    Guid interfaceClass;

    std::string format() const;

    // Nothing when the text does not have the form above (letter case does not matter).
    static std::optional<DeviceInterfacePath> parse(std::string_view text);

    // "bus001-port1.4" from a bus number and the chain of port numbers.
    static std::string usbLocation(unsigned bus, std::string_view portChain);
};

}  // namespace Orv::GP
