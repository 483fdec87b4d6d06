#pragma once

#include "app/access/ControllerAccess.h"

#include <vector>

namespace Orv {

// The Arden Q32 controllers that Windows sees, each with the driver bound to it and to each of its
// interfaces: the present USB devices of the maker's vendor id (SetupAPI), and below a composite
// device the nodes of its interfaces (the configuration manager's children of the device).
class ControllerDriversWin32 {
public:
    // Every node of every controller plugged in, in either mode: each device before its
    // interfaces. Empty when there is none, or when Windows does not answer.
    static std::vector<ControllerAccess::tDriverNode> present();
};

}  // namespace Orv
