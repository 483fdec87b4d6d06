#pragma once

#include <string>

namespace Orv::Keel2 {

// A found device as the application passes it back to USBDevice::open: the device interface
// path, lower-cased character by character.
struct USBDeviceOSHandle {
    std::wstring path;
};

}  // namespace Orv::Keel2
