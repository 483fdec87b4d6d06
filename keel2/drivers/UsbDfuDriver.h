#pragma once

#include "gp/notify/Guid.h"
#include "keel2/drivers/DriverHandle.h"
#include "keel2/drivers/UsbTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// The USB and DFU driver of this system: it lists the device interfaces of a class on the
// current transport and opens them by path. One driver serves real and simulated devices alike;
// only the transport under it differs.
class UsbDfuDriver {
public:
    // Puts a transport under the driver for the whole process (the simulated bus, say); null
    // goes back to real devices. Handles opened before keep their own transport.
    static void useTransport(std::shared_ptr<UsbTransport> transport);

    // The current transport; libusb unless another one was put in place. Null when libusb cannot
    // start here.
    static std::shared_ptr<UsbTransport> transport();

    // Calls the visitor with the path of every present interface of a class: one per device for
    // the generic USB class, one per HID interface for the HID class, one per DFU interface for
    // the vendor DFU class, none for other classes. False when there is no transport.
    static bool listInterfaces(const GP::Guid& interfaceClass, const std::function<void(const std::wstring&)>& visitor);

    // Opens a path that listInterfaces gave. Returns 0 or why it failed: ErrorCode::kFileNotFound
    // when no device answers to the path (any more), ErrorCode::kAccessDenied when the system
    // refuses access, ...
    [[nodiscard]] static ErrorCode open(const std::wstring& path, std::unique_ptr<DriverHandle>& handle);

    // Where the device of a path that listInterfaces gave sits: its port; empty for any other text.
    static std::string locationOf(const std::wstring& path);
    // The interfaces of the device a path names, as enumeration saw them; none when it is gone.
    static std::vector<UsbInterfaceSummary> interfacesOf(const std::wstring& path);
};

}  // namespace Orv::Keel2
