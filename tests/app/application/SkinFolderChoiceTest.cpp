/*
 * Checks where the updater takes its skin folder from: the option first, then the environment
 * variable, and otherwise an empty path. The single test adds one source after another to the
 * fixture's surroundings.
 */
#include "app/application/SkinFolderChoice.h"

#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Orv {
namespace {

namespace fs = std::filesystem;

// A private working directory holding a skin/ folder, and no skin named in the environment; the
// working directory and the variable are restored afterwards.
class SkinFolderChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_root.path().empty());
        fs::create_directories(m_root.path() / "work/skin/stylesheets");
        fs::current_path(m_root.path() / "work");
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by then;
    // Windows does not delete a folder that is a working directory.
    void TearDown() override { fs::current_path(m_previousDirectory); }

    Testing::TemporaryFolder m_root{"lumo-skin-choice"};
    fs::path m_previousDirectory = fs::current_path();
    Testing::ScopedEnvironmentVariable m_skinVariable{SkinFolderChoice::kEnvironmentVariable, std::nullopt};
};

TEST_F(SkinFolderChoiceTest, OnlyAFolderNamedOnPurposeIsChosenNeverTheWorkingDirectory) {
    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), fs::path()) << "a skin/ in the working directory is no skin";

    m_skinVariable.assign((m_root.path() / "from-environment").string());
    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), m_root.path() / "from-environment");

    // The variable is still set from the step before, so this also shows that the option outranks
    // it.
    EXPECT_EQ(SkinFolderChoice::choose(fs::path("skin")), m_root.path() / "work/skin")
        << "the option wins; a relative name is the user's own, taken from where it was given";
}

}  // namespace
}  // namespace Orv
