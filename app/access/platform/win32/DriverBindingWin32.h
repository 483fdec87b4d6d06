#pragma once

#include "app/access/ControllerAccess.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orv {

// What the driver Windows bound to a node of the Arden Q32 means for this program, and what to
// do when its DFU interface has none that libusb talks through. Windows gives each interface of a
// composite device its own driver: the controller's audio control and MIDI streaming interfaces
// belong to the system's audio driver, and the DFU interface needs WinUSB, which Windows binds by
// itself when the firmware asks for it (Microsoft OS 2.0 descriptors), or through an INF file
// that names winusb.sys for it.
class DriverBindingWin32 {
public:
    // The fit of a driver by its service name, compared without regard to case.
    static ControllerAccess::eDriverFit fitOf(std::wstring_view service);

    // Why the controller cannot be reached and how to mend it, for the console and the listing.
    static std::string reason(const std::vector<ControllerAccess::tDriverNode>& nodes);

    // The same in a few lines for the wizard's panel, without ids or commands.
    static std::string summary(const std::vector<ControllerAccess::tDriverNode>& nodes);
};

}  // namespace Orv
