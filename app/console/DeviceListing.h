#pragma once

#include <ostream>

namespace Orv {

// `--list-devices`: every interface path of the generic USB, HID and vendor DFU classes, each
// with its identity, whether the Arden Q32's filters accept it, and why it could not be opened.
// The first thing to run when the updater does not see the controller.
class DeviceListing {
public:
    // Returns the exit code: 0, or 1 when USB cannot be reached at all.
    static int run(std::ostream& out);
};

}  // namespace Orv
