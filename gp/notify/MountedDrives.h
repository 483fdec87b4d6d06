#pragma once

#include "gp/GpPlatform.h"
#include "gp/notify/VolumeList.h"

#include <vector>

namespace Orv::GP {

// The platform's list of the drives mounted now (the mount table on Linux, the drive letters and
// volume folders on Windows): listMountedDrives of the platform (gp/GpPlatform.h).
class MountedDrives {
public:
    static std::vector<VolumeList::tDrive> list() { return listMountedDrives(); }
};

}  // namespace Orv::GP
