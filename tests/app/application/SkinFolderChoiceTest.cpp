/*
 * Checks which skin folder is chosen when the option, the environment variable and the data folder
 * compete. The fixture gives a test its own temporary tree, with a decoy skin folder under the
 * working directory, and puts the process-wide state back afterwards. The test adds one source
 * after another and leaves the earlier ones in place, so each later expectation also shows that
 * the newer source outranks them.
 */
#include "app/application/SkinFolderChoice.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <optional>

namespace Orv {
namespace {

namespace fs = std::filesystem;

// A private working directory and data folder, and the environment variables the choice reads,
// restored afterwards.
class SkinFolderChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumo-skin-choice-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        m_previousDirectory = fs::current_path();
        fs::create_directories(m_root / "work/skin/stylesheets");
        fs::current_path(m_root / "work");
        // Both variables must be recorded before the lines below change them, or TearDown would
        // restore the test's own values.
        save("XDG_DATA_HOME");
        save(SkinFolderChoice::kEnvironmentVariable);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ::unsetenv(SkinFolderChoice::kEnvironmentVariable);
    }
    void TearDown() override {
        // The working directory lies inside m_root, so it is left before the tree is removed.
        fs::current_path(m_previousDirectory);
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        fs::remove_all(m_root);
    }
    void save(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    fs::path m_root;
    fs::path m_previousDirectory;
    // An empty optional marks a variable that was not set, which TearDown unsets again.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(SkinFolderChoiceTest, OnlyAFolderNamedOnPurposeIsChosenNeverTheWorkingDirectory) {
    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), fs::path()) << "a skin/ in the working directory is no skin";

    fs::create_directories(m_root / "data/lumo-updater/skin");
    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), m_root / "data/lumo-updater/skin");

    ::setenv(SkinFolderChoice::kEnvironmentVariable, (m_root / "from-environment").c_str(), 1);
    EXPECT_EQ(SkinFolderChoice::choose(std::nullopt), m_root / "from-environment");

    EXPECT_EQ(SkinFolderChoice::choose(fs::path("skin")), m_root / "work/skin")
        << "the option wins; a relative name is the user's own, taken from where it was given";
}

}  // namespace
}  // namespace Orv
