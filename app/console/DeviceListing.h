#pragma once

#include "app/access/ControllerAccess.h"

#include <ostream>
#include <vector>

namespace Orv {

// `--list-devices`: every interface path of the generic USB, HID and vendor DFU classes, each
// with its identity, whether the Arden Q32's filters accept it, and why it could not be opened.
// The first thing to run when the updater does not see the controller. Where the system binds a
// driver to each interface (Windows), a last section names the driver of each node of the
// controller, and the reason after the list says what to do when its DFU interface has none the
// updater can use.
class DeviceListing {
public:
    // That last section: each node's instance id, then which mode or interface it is and what its
    // driver means for the updater. Nothing for no nodes.
    static void listDrivers(std::ostream& out, const std::vector<ControllerAccess::tDriverNode>& nodes);

    // Returns the exit code: 0, or 1 when USB cannot be reached at all.
    static int run(std::ostream& out);
};

}  // namespace Orv
