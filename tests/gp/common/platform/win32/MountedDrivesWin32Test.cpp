#include "gp/GpPlatform.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace Orv::GP {
namespace {

// Every system drive has a letter; Wine's C: is its prefix's drive_c, a fixed drive.
TEST(MountedDrivesWin32, NamesTheSystemDriveByItsLetterWithItsType) {
    wchar_t system[MAX_PATH];
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 2u);
    const std::string letter{static_cast<char>(std::toupper(system[0])), ':'};
    const std::vector<VolumeList::tDrive> drives = listMountedDrives();
    auto found =
        std::find_if(drives.begin(), drives.end(), [&](const VolumeList::tDrive& d) { return d.name == letter; });
    ASSERT_NE(found, drives.end()) << letter;
    EXPECT_EQ(found->type, VolumeList::eDriveType::eFixed);
    std::string letters;
    for (const VolumeList::tDrive& drive : drives) {
        if (drive.name.size() == 2 && drive.name[1] == ':') letters += drive.name[0];
    }
    EXPECT_TRUE(std::is_sorted(letters.begin(), letters.end())) << letters;
}

}  // namespace
}  // namespace Orv::GP
