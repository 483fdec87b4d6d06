#include "gp/GpPlatform.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

namespace Orv::GP {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Two open files of one file, as two holders (in one process or two) have them.
struct Holders {
    File first;
    File second;
};

class FileLockTest : public testing::Test {
protected:
    void SetUp() override {
        m_path =
            std::filesystem::temp_directory_path() / ("lumo-lock-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    Holders open() const {
        Holders holders{File(openUninheritedFile(m_path, "w+b")), File(openUninheritedFile(m_path, "r+b"))};
        EXPECT_NE(holders.first, nullptr);
        EXPECT_NE(holders.second, nullptr);
        return holders;
    }

    std::filesystem::path m_path;
};

TEST_F(FileLockTest, ASecondHolderFailsAtOnceUntilTheFirstGivesTheLockUp) {
    struct Case {
        const char* what;
        void (*giveUp)(File& holder);
    };
    const Case cases[] = {
        {"unlocked", [](File& holder) { EXPECT_TRUE(unlockFile(holder.get())); }},
        {"closed", [](File& holder) { holder.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holders holders = open();
        ASSERT_TRUE(holders.first && holders.second);
        ASSERT_TRUE(lockFileExclusively(holders.first.get(), false));
        EXPECT_FALSE(lockFileExclusively(holders.second.get(), false));
        c.giveUp(holders.first);
        EXPECT_TRUE(lockFileExclusively(holders.second.get(), false));
        EXPECT_TRUE(unlockFile(holders.second.get()));
    }
}

TEST_F(FileLockTest, AWaitingHolderGetsTheLockOnceItIsGivenUp) {
    Holders holders = open();
    ASSERT_TRUE(holders.first && holders.second);
    ASSERT_TRUE(lockFileExclusively(holders.first.get(), false));
    std::future<bool> waiting =
        std::async(std::launch::async, [&holders] { return lockFileExclusively(holders.second.get(), true); });
    // While the first holds the lock the second has it neither by waiting nor by asking again.
    EXPECT_FALSE(lockFileExclusively(holders.second.get(), false));
    EXPECT_TRUE(unlockFile(holders.first.get()));
    EXPECT_TRUE(waiting.get());
    EXPECT_FALSE(lockFileExclusively(holders.first.get(), false)) << "the waiting holder has it now";
    EXPECT_TRUE(unlockFile(holders.second.get()));
}

}  // namespace
}  // namespace Orv::GP
