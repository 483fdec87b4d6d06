/*
 * Reads the kernel's mount table and keeps the entries that count as drives, each with a type
 * judged from its source and file system. The result is a fresh snapshot, empty when the table
 * cannot be opened.
 */
#include "gp/GpPlatform.h"

#include <mntent.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace Orv::GP {

namespace {

bool isRemovableBlockDevice(std::string_view source) {
    // "/dev/sdb1" -> /sys/class/block/sdb1/../removable holds the whole disk's flag.
    std::string name(source.substr(source.rfind('/') + 1));
    std::ifstream flag("/sys/class/block/" + name + "/removable");
    // A partition has no flag of its own. Its sysfs entry is a symbolic link into the disk's
    // directory, so ".." leads to the disk.
    if (!flag) flag.open("/sys/class/block/" + name + "/../removable");
    // Stays '0' when neither file opens, so such a device counts as fixed.
    char value = '0';
    return flag >> value && value == '1';
}

// Mount points of drives: block devices and network shares; the kernel's own file systems are
// not drives.
std::optional<VolumeList::eDriveType> driveTypeOf(std::string_view source, std::string_view type) {
    using enum VolumeList::eDriveType;
    // Tested first, because a share's source, such as "server:/export", does not start with
    // "/dev/".
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "fuse.sshfs") return eRemote;
    if (!source.starts_with("/dev/")) return std::nullopt;
    // Comes before the loop device test, so a mounted ISO image is listed as a CD-ROM while other
    // loop mounts are left out.
    if (source.starts_with("/dev/sr") || type == "iso9660" || type == "udf") return eCdRom;
    if (source.starts_with("/dev/zram") || source.starts_with("/dev/ram")) return eRamDisk;
    if (source.starts_with("/dev/loop")) return std::nullopt;
    return isRemovableBlockDevice(source) ? eRemovable : eFixed;
}

}  // namespace

std::vector<VolumeList::tDrive> listMountedDrives() {
    std::vector<VolumeList::tDrive> drives;
    FILE* table = setmntent("/proc/self/mounts", "r");
    if (table == nullptr) return drives;
    mntent entry{};
    char buffer[4096];
    while (getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
        if (auto type = driveTypeOf(entry.mnt_fsname, entry.mnt_type)) drives.push_back({entry.mnt_dir, *type});
    }
    endmntent(table);
    return drives;
}

}  // namespace Orv::GP
