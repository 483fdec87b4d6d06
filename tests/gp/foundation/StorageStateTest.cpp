/*
 * Checks the state machine shared by the memory and file storages: good, at end, failed and
 * closed, together with the position each step leaves. The memory cases run tables of reads and
 * seeks against one ten-byte buffer, where each step starts from the state the previous one left.
 * The file tests repeat the main transitions on real files in a folder of their own, and add open
 * modes and locking.
 */
#include "gp/storage/FileStorage.h"
#include "gp/storage/MemoryStorage.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>

namespace Orv::GP {
namespace {

// One step on a storage and what it must leave behind.
struct Step {
    enum Kind { Read, Seek } kind;
    int64_t amount;  // bytes to read, or the seek offset
    // Used by Seek only; Read rows put 0 here.
    int origin;
    // Compared for Read only; Seek rows put 0 here.
    size_t expectedCount;
    uint32_t expectedState;
    int64_t expectedPosition;
};

struct MemoryCase {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class MemoryStorageStates : public testing::TestWithParam<MemoryCase> {};

// State and position are checked after every step, so a wrong transition is reported at the step
// that caused it and not at the end of the sequence.
TEST_P(MemoryStorageStates, FollowEveryStep) {
    std::array<uint8_t, 10> bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    MemoryStorage storage;
    storage.openBorrowed(bytes.data(), bytes.size());
    ASSERT_EQ(storage.state(), IStorage::eGood);

    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const Step& step = GetParam().steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        if (step.kind == Step::Read) {
            // Holds the largest read in the table, 10 bytes; a row that reads more than 16 needs a
            // larger buffer.
            std::array<uint8_t, 16> buffer{};
            EXPECT_EQ(storage.read(buffer.data(), static_cast<size_t>(step.amount)), step.expectedCount);
        } else {
            storage.seek64(step.amount, step.origin);
        }
        EXPECT_EQ(storage.state(), step.expectedState);
        EXPECT_EQ(storage.tell64(), step.expectedPosition);
    }
}

using S = Step;
// Reaching the end exactly and reading past it are different states. Ten bytes read as 4, 4 and 4
// give 4, 4 and 2, and the short third read fails at position 10, whereas one read of 10 is only
// at the end. A seek outside 0 to 10 fails and keeps the position. Offsets from the end are added
// to the size, so -3 lands on 7 and 1 asks for 11, which fails. After a failure a relative seek
// changes nothing, but one from the start recovers. An unknown origin such as 7 leaves state and
// position alone.
INSTANTIATE_TEST_SUITE_P(
    TenBytes, MemoryStorageStates,
    testing::Values(MemoryCase{"ReadFourFourTwoThenRewind",
                               {{S::Read, 4, 0, 4, IStorage::eGood, 4},
                                {S::Read, 4, 0, 4, IStorage::eGood, 8},
                                {S::Read, 4, 0, 2, IStorage::eFailed, 10},
                                {S::Read, 4, 0, 0, IStorage::eFailed, 10},
                                {S::Seek, 1, IStorage::eFromCurrent, 0, IStorage::eFailed, 10},
                                {S::Seek, 0, IStorage::eFromStart, 0, IStorage::eGood, 0}}},
                    MemoryCase{"ReadExactlyToTheEnd",
                               {{S::Read, 10, 0, 10, IStorage::eAtEnd, 10}, {S::Read, 1, 0, 0, IStorage::eFailed, 10}}},
                    MemoryCase{"SeekToSizeAndBeyond",
                               {{S::Seek, 10, IStorage::eFromStart, 0, IStorage::eAtEnd, 10},
                                {S::Seek, 11, IStorage::eFromStart, 0, IStorage::eFailed, 10},
                                {S::Seek, -1, IStorage::eFromStart, 0, IStorage::eFailed, 10}}},
                    MemoryCase{"SeekFromTheEndAddsTheSize",
                               {{S::Seek, -3, IStorage::eFromEnd, 0, IStorage::eGood, 7},
                                {S::Seek, 2, IStorage::eFromCurrent, 0, IStorage::eGood, 9},
                                {S::Seek, 0, IStorage::eFromEnd, 0, IStorage::eAtEnd, 10},
                                {S::Seek, 1, IStorage::eFromEnd, 0, IStorage::eFailed, 10}}},
                    MemoryCase{"UnknownOriginKeepsThePosition",
                               {{S::Read, 3, 0, 3, IStorage::eGood, 3}, {S::Seek, 5, 7, 0, IStorage::eGood, 3}}}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

TEST(MemoryStorage, OwnedBufferGrowsAndBorrowedReadOnlyBufferRefusesWrites) {
    MemoryStorage owned;
    // The 20 bytes take more than two growth steps of 8, so one write has to grow the buffer by
    // several steps; size() then gives the bytes written, not a multiple of the step.
    owned.openOwned(/*growthStep=*/8);
    const char text[] = "0123456789abcdef0123";
    EXPECT_EQ(owned.write(text, 20), 20u);
    EXPECT_EQ(owned.size(), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(owned.data()), 20), std::string(text, 20));

    const uint8_t readOnly[4] = {1, 2, 3, 4};
    MemoryStorage borrowed;
    borrowed.openBorrowed(readOnly, sizeof readOnly);
    // A refused write stores nothing at all, unlike the write to the fixed buffer below, which
    // stores a part before it fails.
    EXPECT_EQ(borrowed.write(text, 2), 0u);
    EXPECT_EQ(borrowed.state(), IStorage::eFailed);

    uint8_t writable[4] = {};
    MemoryStorage fixed;
    fixed.openBorrowed(writable, sizeof writable, IStorage::eModeReadWrite);
    EXPECT_EQ(fixed.write(text, 6), 4u) << "a buffer it does not own cannot grow: it writes what fits";
    EXPECT_EQ(fixed.state(), IStorage::eFailed);
    // Of the six bytes offered the first four, '0' to '3', fit, so the last element holds '3'.
    EXPECT_EQ(writable[3], '3');
}

// Closed is a state of its own: a read or seek on a closed storage does not turn it into failed,
// and -1 stands for having no position.
TEST(MemoryStorage, ClosedStorageAnswersNothing) {
    MemoryStorage storage;
    uint8_t byte;
    EXPECT_FALSE(storage.isOpen());
    EXPECT_EQ(storage.read(&byte, 1), 0u);
    EXPECT_EQ(storage.tell64(), -1);
    storage.seek64(0, IStorage::eFromStart);
    EXPECT_EQ(storage.state(), IStorage::eClosed);
}

class FileStorageTest : public testing::Test {
protected:
    void SetUp() override {
        // Process number and test name keep test programs running side by side out of each other's
        // files.
        m_folder =
            std::filesystem::temp_directory_path() / ("lumo-storage-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut off may have left a folder under the same name, and its files would
        // upset the cases that expect a missing one.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(FileStorageTest, OpenModes) {
    struct Case {
        const char* what;
        std::filesystem::path path;
        uint32_t mode;
        bool opens;
        uint32_t stateAfter;
        bool existsAfter;
    };
    // A refused open leaves one of two states: a directory or mode 0 leaves the storage closed,
    // while a missing file that may not be created leaves it failed. The last column shows that a
    // refused open creates no file.
    const Case cases[] = {
        {"a directory for reading", m_folder, IStorage::eModeRead, false, IStorage::eClosed, true},
        {"a missing file for reading", m_folder / "missing", IStorage::eModeRead, false, IStorage::eFailed, false},
        {"a missing file for update is created", m_folder / "created", IStorage::eModeReadWrite, true, IStorage::eGood,
         true},
        {"a missing file for writing is created", m_folder / "written", IStorage::eModeWrite, true, IStorage::eGood,
         true},
        {"mode 0 is refused", m_folder / "none", IStorage::eModeNone, false, IStorage::eClosed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new storage for each row, so that no state is carried over from the row before.
        FileStorage storage;
        EXPECT_EQ(storage.open(c.path, c.mode), c.opens);
        EXPECT_EQ(storage.state(), c.stateAfter);
        EXPECT_EQ(std::filesystem::exists(c.path), c.existsAfter);
    }
}

TEST_F(FileStorageTest, ReadsToTheEndAndRecoversBySeeking) {
    std::filesystem::path path = m_folder / "ten";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the storage opens it.
    std::ofstream(path, std::ios::binary) << "0123456789";

    FileStorage storage;
    ASSERT_TRUE(storage.open(path, IStorage::eModeRead));
    EXPECT_EQ(storage.sizeAtOpen(), 10u);
    char buffer[8];
    EXPECT_EQ(storage.read(buffer, 4), 4u);
    EXPECT_EQ(storage.state(), IStorage::eGood);
    // Four and six bytes use up the ten exactly, so this read succeeds in full and the state is at
    // the end, not failed; the one-byte read after it is what fails.
    EXPECT_EQ(storage.read(buffer, 6), 6u);
    EXPECT_EQ(storage.state(), IStorage::eAtEnd);
    EXPECT_EQ(storage.read(buffer, 1), 0u);
    EXPECT_EQ(storage.state(), IStorage::eFailed);
    storage.seek64(2, IStorage::eFromCurrent);
    EXPECT_EQ(storage.state(), IStorage::eFailed) << "a relative seek cannot repair a failure";
    // An absolute origin clears the failure: 10 - 2 gives position 8.
    storage.seek64(-2, IStorage::eFromEnd);
    EXPECT_EQ(storage.state(), IStorage::eGood);
    EXPECT_EQ(storage.tell64(), 8);
    storage.close();
    EXPECT_EQ(storage.tell64(), -1);
}

// Both holders live in one process, so the lock must belong to the single open file; record locks
// set with fcntl F_SETLK belong to the process and would not keep the second one out.
TEST_F(FileStorageTest, ExclusiveLockFailsAtOnceForASecondHolder) {
    std::filesystem::path path = m_folder / "locked";
    FileStorage first, second;
    ASSERT_TRUE(first.open(path, IStorage::eModeReadWrite, FileStorage::eLockExclusiveOrFail));
    EXPECT_TRUE(first.isLocked());
    // Opening for reading only does not get around the lock.
    EXPECT_FALSE(second.open(path, IStorage::eModeRead, FileStorage::eLockExclusiveOrFail));
    EXPECT_EQ(second.state(), IStorage::eFailed);
    first.close();
    // The same object can be opened again after a failed open, and closing the first holder is
    // enough to free the lock.
    EXPECT_TRUE(second.open(path, IStorage::eModeRead, FileStorage::eLockExclusiveOrFail));
}

}  // namespace
}  // namespace Orv::GP
