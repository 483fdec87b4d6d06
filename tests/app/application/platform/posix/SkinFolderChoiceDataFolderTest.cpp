#include "app/application/SkinFolderChoice.h"

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Orv {
namespace {

namespace fs = std::filesystem;

// The user's data folder follows XDG_DATA_HOME here, so a test can point it at a folder of its own.
TEST(SkinFolderChoiceDataFolderTest, TheSkinInTheUsersDataFolderIsChosenWhenItExists) {
    Testing::TemporaryFolder root("lumo-skin-data");
    ASSERT_FALSE(root.path().empty());
    Testing::ScopedEnvironmentVariable data("XDG_DATA_HOME", (root.path() / "data").string());
    Testing::ScopedEnvironmentVariable skin(SkinFolderChoice::kEnvironmentVariable, std::nullopt);

    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), fs::path()) << "no skin folder yet";
    fs::create_directories(root.path() / "data/lumo-updater/skin");
    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), root.path() / "data/lumo-updater/skin");
    skin.assign((root.path() / "from-environment").string());
    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), root.path() / "from-environment")
        << "the variable comes before the data folder";
}

}  // namespace
}  // namespace Orv
