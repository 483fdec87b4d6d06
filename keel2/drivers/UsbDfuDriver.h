#pragma once

#include "gp/notify/Guid.h"
#include "keel2/UsbContext.h"
#include "keel2/drivers/DriverHandle.h"
#include "keel2/drivers/UsbTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// The USB and DFU driver of this system: it lists the device interfaces of a class on a
// context's transport and opens them by path. One driver serves real and simulated devices alike;
// only the transport under it differs.
class UsbDfuDriver {
public:
    // Puts a transport under the driver as the process's bus (the simulated bus of --simulate,
    // say; null for none at all) for as long as the guard lives; the bus before comes back when
    // it goes. Contexts that
    // name their own bus are not affected, and handles opened before keep their own transport.
    class TransportGuard {
    public:
        explicit TransportGuard(std::shared_ptr<UsbTransport> transport);
        ~TransportGuard();
        TransportGuard(const TransportGuard&) = delete;
        TransportGuard& operator=(const TransportGuard&) = delete;

    private:
        std::shared_ptr<UsbTransport> m_previous;
        bool m_previousChosen;
    };

    // The process's bus; libusb unless a guard has put another one in place. Null when libusb
    // cannot start here.
    static std::shared_ptr<UsbTransport> transport();

    // Calls the visitor with the path of every present interface of a class: one per device for
    // the generic USB class, one per HID interface for the HID class, one per DFU interface for
    // the vendor DFU class, none for other classes. False when there is no transport.
    static bool listInterfaces(const GP::Guid& interfaceClass, const std::function<void(const std::wstring&)>& visitor,
                               const UsbContext& context = {});

    // Opens a path that listInterfaces gave. Returns 0 or why it failed: ErrorCode::kFileNotFound
    // when no device answers to the path (any more), ErrorCode::kAccessDenied when the system
    // refuses access, ...
    [[nodiscard]] static ErrorCode open(const std::wstring& path, std::unique_ptr<DriverHandle>& handle,
                                        const UsbContext& context = {});

    // Where the device of a path that listInterfaces gave sits: its port; empty for any other text.
    static std::string locationOf(const std::wstring& path);
    // The interfaces of the device a path names, as enumeration saw them; none when it is gone.
    static std::vector<UsbInterfaceSummary> interfacesOf(const std::wstring& path, const UsbContext& context = {});
};

}  // namespace Orv::Keel2
