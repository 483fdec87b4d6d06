#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Orv::GP {

// The process-wide list of mounted drives and the observers that want to hear about them.
//
// A drive is named as the system names it: "C:" for a drive letter, the mount point on Linux.
// The list is rebuilt from the system when a volume arrives and loses an entry when one leaves.
class VolumeList {
public:
    enum class eDriveType { eUnknown, eNoRootDir, eRemovable, eFixed, eRemote, eCdRom, eRamDisk };

    struct tDrive {
        std::string name;
        eDriveType type = eDriveType::eUnknown;
    };

    // Called with 0 for an arrival or 1 for a removal and the drive's name.
    using Observer = std::function<void(int removed, const std::string& drive)>;

    static std::vector<tDrive> drives();

    // Rebuilds the list from the drives mounted now.
    static void rescan();
    static void drop(const std::string& drive);

    // An empty filter hears about every drive, another one about that drive only. Returns an id
    // for removeObserver.
    static int addObserver(std::string driveFilter, Observer observer);
    static void removeObserver(int id);

    // Calls the observers that match the drive, the last registered first.
    static void notifyObservers(int removed, const std::string& drive);
};

}  // namespace Orv::GP
