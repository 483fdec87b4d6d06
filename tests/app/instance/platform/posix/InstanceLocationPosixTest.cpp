/*
 * Checks the folder, socket and lock paths that InstanceLocationPosix::find chooses, with real
 * folders of set modes and owners below a fresh root in /tmp. The tests steer it by environment
 * variables alone: the runtime folder comes first, then a per-user name in the temporary folder,
 * then the same name in the cache folder. Each variable is put back when its ScopedVariable leaves
 * scope, before TearDown removes the root.
 */
#include "app/instance/platform/posix/InstanceLocationPosix.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

namespace Orv {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // A value of nullopt unsets the variable for the test instead of leaving it empty.
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name) {
        // Copied at once, since the setenv below may invalidate the text getenv points to.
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
    // Not a copy: the name has to outlive this object, as the literals in the tests do.
    const char* m_name;
    // Stays empty when the variable was not set before, and the destructor then unsets it again.
    std::optional<std::string> m_old;
};

class InstanceLocationTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/instance-location-XXXXXX";
        // The X characters are overwritten in the array itself, which then holds the new folder's
        // path.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string folder(const std::string& name, mode_t mode) {
        // mkdir applies the umask to the mode, so chmod follows to get exactly the bits the test
        // needs, such as 0755 under a umask of 077.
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
    auto location = InstanceLocationPosix::find("LumoUpdater");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->socketPath, runtime + "/LumoUpdater.sock");
    EXPECT_EQ(location->lockPath, runtime + "/LumoUpdater.lock");
}

TEST_F(InstanceLocationTest, FallsBackToAPrivateFolderOfItsOwn) {
    std::string fallback = m_root + "/orv-instances-" + std::to_string(::geteuid());
    ScopedVariable temporary("TMPDIR", m_root);
    // None of these may serve as runtime folder: no value, a path that is not absolute, and a
    // folder with mode 0755. The fallback is created in the first pass and must be accepted again
    // in the next two.
    for (std::optional<std::string> runtime : {std::optional<std::string>{}, std::optional<std::string>{"relative"},
                                               std::optional<std::string>{folder("open", 0755)}}) {
        ScopedVariable xdg("XDG_RUNTIME_DIR", runtime);
        auto location = InstanceLocationPosix::find("app");
        ASSERT_TRUE(location) << runtime.value_or("unset");
        EXPECT_EQ(location->folder, fallback);
        struct stat info {};
        ASSERT_EQ(::lstat(fallback.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

// Anyone may make names in /tmp: a name there that is not a private folder of ours (another
// user's folder, one others can enter, a link, a file) is never used; the folder then lives in the
// user's own cache folder, where both starts find it.
TEST_F(InstanceLocationTest, ANameInTheTemporaryFolderThatIsNotOursGivesWayToTheCacheFolder) {
    ScopedVariable temporary("TMPDIR", m_root);
    ScopedVariable xdg("XDG_RUNTIME_DIR", std::nullopt);
    // The cache folder itself does not exist yet, so the first case also needs it to be created.
    ScopedVariable cache("XDG_CACHE_HOME", m_root + "/cache");
    const std::string name = "orv-instances-" + std::to_string(::geteuid());
    const std::string taken = m_root + "/" + name;
    const std::string own = m_root + "/cache/" + name;
    struct Case {
        const char* what;
        // Puts the unusable entry at the taken path; it runs just before find in each pass.
        std::function<void()> plant;
    };
    std::vector<Case> cases = {
        {"open to others", [&] { folder(name, 0755); }},
        {"a link to a private folder",
         [&] { ASSERT_EQ(::symlink(folder("elsewhere", 0700).c_str(), taken.c_str()), 0); }},
        {"a file", [&] { std::ofstream(taken).close(); }},
    };
    // Only root can give a folder to another user.
    constexpr uid_t kOtherUser = 65534;
    if (::geteuid() == 0) {
        cases.push_back({"another user's folder",
                         [&] { ASSERT_EQ(::chown(folder(name, 0700).c_str(), kOtherUser, kOtherUser), 0); }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the entry of the case before. For a link this removes the link only, not the
        // folder it leads to. The folder in the cache stays, so later cases also check that it is
        // found again.
        std::filesystem::remove_all(taken);
        c.plant();
        auto location = InstanceLocationPosix::find("app");
        ASSERT_TRUE(location);
        EXPECT_EQ(location->folder, own);
        struct stat info {};
        // lstat does not follow links, so the mode and owner checked are those of the entry
        // itself.
        ASSERT_EQ(::lstat(own.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::geteuid());
    }
}

TEST_F(InstanceLocationTest, RefusesASocketPathTooLongForTheSystem) {
    // "/tmp/instance-location-" and six characters make 29, the folder adds 101 and "/app.sock" 9:
    // 139 bytes, while sun_path on Linux holds 108.
    std::string deep = folder(std::string(100, 'd'), 0700);
    ScopedVariable xdg("XDG_RUNTIME_DIR", deep);
    EXPECT_FALSE(InstanceLocationPosix::find("app"));
}

}  // namespace
}  // namespace Orv
