/*
 * Checks where InstanceLocation::find puts the socket and lock files of an instance, and when it
 * refuses to give a place. The fixture makes a fresh folder under /tmp for each test, and
 * ScopedVariable points XDG_RUNTIME_DIR and TMPDIR into it, so the result depends on the folders
 * and modes the test sets up and not on the user's session. The last test covers the file name
 * alone and needs no folder.
 */
#include "app/instance/InstanceLocation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace Orv {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // A value of nullopt removes the variable for the test, which is not the same as setting it to
    // an empty text.
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        // The old text is copied before the change, because setenv may invalidate what getenv
        // returned.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class InstanceLocationTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/instance-location-XXXXXX";
        // mkdtemp replaces the X characters in place, so the array holds the real path afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string folder(const std::string& name, mode_t mode) {
        // The umask can take bits away from the mode given to mkdir; the chmod after it sets
        // exactly the mode asked for.
        std::string path = m_root + "/" + name;
        ::mkdir(path.c_str(), mode);
        ::chmod(path.c_str(), mode);
        return path;
    }

    std::string m_root;
};

TEST_F(InstanceLocationTest, UsesTheRuntimeFolderWhenItIsPrivate) {
    std::string runtime = folder("runtime", 0700);
    ScopedVariable xdg("XDG_RUNTIME_DIR", runtime);
    auto location = InstanceLocation::find("LumoUpdater");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->socketPath, runtime + "/LumoUpdater.sock");
    EXPECT_EQ(location->lockPath, runtime + "/LumoUpdater.lock");
}

TEST_F(InstanceLocationTest, FallsBackToAPrivateFolderOfItsOwn) {
    std::string fallback = m_root + "/orv-instances-" + std::to_string(::geteuid());
    ScopedVariable temporary("TMPDIR", m_root);
    // Three runtime folders that must not be used: unset, a relative path, and one that others can
    // enter. The first pass finds no fallback folder yet, the later ones find it already there.
    for (std::optional<std::string> runtime : {std::optional<std::string>{}, std::optional<std::string>{"relative"},
                                               std::optional<std::string>{folder("open", 0755)}}) {
        ScopedVariable xdg("XDG_RUNTIME_DIR", runtime);
        auto location = InstanceLocation::find("app");
        ASSERT_TRUE(location) << runtime.value_or("unset");
        EXPECT_EQ(location->folder, fallback);
        struct stat info {};
        ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(InstanceLocationTest, RefusesAFallbackFolderOthersCanEnter) {
    ScopedVariable temporary("TMPDIR", m_root);
    ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    // The fallback name is taken beforehand with mode 0755, so find has neither a runtime folder
    // nor a private fallback left.
    folder("orv-instances-" + std::to_string(::geteuid()), 0755);
    EXPECT_FALSE(InstanceLocation::find("app"));
}

TEST_F(InstanceLocationTest, RefusesASocketPathTooLongForTheSystem) {
    // The root has 29 characters, so the socket path would have 29 + 1 + 100 + 9 = 139 with
    // "/app.sock", more than the 108 bytes of sun_path on Linux.
    std::string deep = folder(std::string(100, 'd'), 0700);
    ScopedVariable xdg("XDG_RUNTIME_DIR", deep);
    EXPECT_FALSE(InstanceLocation::find("app"));
}

TEST(InstanceLocationName, KeepsOnlyPlainCharacters) {
    EXPECT_EQ(InstanceLocation::baseName("Lumo Updater/../x"), "Lumo_Updater_.._x");
    EXPECT_EQ(InstanceLocation::baseName(".hidden"), "_hidden");
    EXPECT_EQ(InstanceLocation::baseName(""), "instance");
    EXPECT_EQ(InstanceLocation::baseName(std::string(100, 'a')).size(), 64u);
}

}  // namespace
}  // namespace Orv
