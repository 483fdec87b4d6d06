/*
 * Lists what is mounted on the machine, in two passes over one vector. The first turns the bits of
 * GetLogicalDrives into names such as "C:"; the second walks the system's volumes and adds the
 * folders they are mounted in, skipping drive roots so that a letter is not listed twice. Both
 * passes classify an entry by its root with the trailing backslash, while the name they store goes
 * without it.
 */
#include "gp/GpPlatform.h"

#include "gp/common/Trace.h"
#include "gp/text/WideText.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <type_traits>

#include <windows.h>

namespace Orv::GP {

namespace {

constexpr int kDriveLetterCount = 26;
// A volume's name: "\\?\Volume{GUID}\" and its terminating zero.
constexpr DWORD kVolumeNameCapacity = MAX_PATH;
constexpr const char* kRescanChannel = "+GP.VolumeInfo.rescanInternal";

struct VolumeSearchCloser {
    void operator()(HANDLE search) const { ::FindVolumeClose(search); }
};
using VolumeSearch = std::unique_ptr<std::remove_pointer_t<HANDLE>, VolumeSearchCloser>;

VolumeList::eDriveType driveTypeOf(const wchar_t* root) {
    using enum VolumeList::eDriveType;
    const UINT type = ::GetDriveTypeW(root);
    switch (type) {
    case DRIVE_UNKNOWN: return eUnknown;
    case DRIVE_NO_ROOT_DIR: trace(kRescanChannel, "DriveType DRIVE_NO_ROOT_DIR detected!?!"); return eNoRootDir;
    case DRIVE_REMOVABLE: return eRemovable;
    case DRIVE_FIXED: return eFixed;
    case DRIVE_REMOTE: return eRemote;
    case DRIVE_CDROM: return eCdRom;
    case DRIVE_RAMDISK: return eRamDisk;
    default: trace(kRescanChannel, fmt::format("unknown DriveType: {}", type)); return eUnknown;
    }
}

bool isDriveRoot(std::wstring_view path) { return path.size() == 3 && path[1] == L':' && path[2] == L'\\'; }

// The folders a volume is mounted in, as the zero-separated list the system gives; empty when it
// cannot say.
std::wstring mountFoldersOf(const wchar_t* volume) {
    // The call without a buffer only reports the length needed, in characters with the terminating
    // zeros; a length still 0 means there is nothing to fetch.
    DWORD length = 0;
    ::GetVolumePathNamesForVolumeNameW(volume, nullptr, 0, &length);
    if (length == 0) return {};
    std::wstring folders(length, L'\0');
    if (!::GetVolumePathNamesForVolumeNameW(volume, folders.data(), length, &length)) return {};
    return folders;
}

// Volumes mounted in a folder (C:\mnt\stick\, say) rather than on a letter of their own.
void appendFolderVolumes(std::vector<VolumeList::tDrive>& drives) {
    wchar_t volume[kVolumeNameCapacity];
    VolumeSearch search(::FindFirstVolumeW(volume, kVolumeNameCapacity));
    if (search.get() == INVALID_HANDLE_VALUE) {
        // INVALID_HANDLE_VALUE is not null, so without the release the closer would hand it to
        // FindVolumeClose.
        search.release();
        return;
    }
    do {
        const std::wstring folders = mountFoldersOf(volume);
        // An empty string ends the list. For "C:\", "D:\mnt\" the first folder ends at 3 and is
        // skipped as a root, the second runs from 4 to 11, and the zero at 12 stops the loop.
        for (size_t start = 0; start < folders.size() && folders[start] != L'\0';) {
            const size_t end = folders.find(L'\0', start);
            const std::wstring folder = folders.substr(start, end - start);
            start = end + 1;
            if (isDriveRoot(folder)) continue;
            std::wstring name = folder;
            if (name.size() > 1 && name.back() == L'\\') name.pop_back();
            drives.push_back({WideText::toUtf8(name), driveTypeOf(folder.c_str())});
        }
    } while (::FindNextVolumeW(search.get(), volume, kVolumeNameCapacity));
}

}  // namespace

// Every drive letter, network drives and substitutes included, then the volumes mounted in folders.
std::vector<VolumeList::tDrive> listMountedDrives() {
    std::vector<VolumeList::tDrive> drives;
    const DWORD letters = ::GetLogicalDrives();
    for (int bit = 0; bit < kDriveLetterCount; ++bit) {
        // Bit 0 stands for A, so bit 2 gives "C:". A failed GetLogicalDrives returns 0, which
        // leaves only the folder volumes.
        if ((letters & (1u << bit)) == 0) continue;
        const wchar_t root[] = {static_cast<wchar_t>(L'A' + bit), L':', L'\\', L'\0'};
        drives.push_back({std::string{static_cast<char>('A' + bit), ':'}, driveTypeOf(root)});
    }
    appendFolderVolumes(drives);
    return drives;
}

}  // namespace Orv::GP
