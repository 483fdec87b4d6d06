#pragma once

#include "gp/notify/VolumeList.h"

#include <vector>

namespace Orv::GP {

// The platform's list of the drives mounted now (the mount table on Linux).
class MountedDrives {
public:
    static std::vector<VolumeList::tDrive> list();
};

}  // namespace Orv::GP
