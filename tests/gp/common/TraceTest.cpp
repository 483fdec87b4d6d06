/*
 * Checks which trace channels are let through and where their lines end up. Mode, prefixes and
 * output are process-wide state behind static Trace functions, so the fixtures put back what they
 * changed in TearDown, and the next test starts from mode 0 without prefixes. The parameterized
 * part sets a mode and prefixes and asks isTraceChannelEnabled directly. The output part sends
 * traces to a temporary file and compares its whole text.
 */
#include "gp/common/Trace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Orv::GP {
namespace {

struct ChannelCase {
    int mode;
    std::vector<std::string> prefixes;
    const char* channel;
    bool enabled;
};

class TraceChannel : public testing::TestWithParam<ChannelCase> {
protected:
    void TearDown() override {
        Trace::setChannelMode(0);
        Trace::clearChannelPrefixes();
    }
};

TEST_P(TraceChannel, IsEnabledByModeAndPrefix) {
    const ChannelCase& c = GetParam();
    Trace::setChannelMode(c.mode);
    for (const std::string& prefix : c.prefixes) Trace::addChannelPrefix(prefix);
    EXPECT_EQ(isTraceChannelEnabled(c.channel), c.enabled) << "mode " << c.mode << ", channel " << c.channel;
}

// A prefix ends at a dot or at the end of the name: in mode 1 "GP" lets "GP" and
// "GP.VolumeInfo.rescanInternal" through but not "GPX.Volume". The same list turns the channel off
// in mode 0. In mode 2 the sign matters: with "GP" listed, "-GP.Volume" is on and "GP.Volume" is
// off.
INSTANTIATE_TEST_SUITE_P(
    Modes, TraceChannel,
    testing::Values(ChannelCase{0, {}, "+GP.VolumeInfo.rescanInternal", true},
                    ChannelCase{0, {"GP"}, "GP.VolumeInfo.rescanInternal", false}, ChannelCase{0, {}, "", true},
                    ChannelCase{1, {"GP"}, "GP.VolumeInfo.rescanInternal", true}, ChannelCase{1, {"GP"}, "GP", true},
                    ChannelCase{1, {"GP"}, "GPX.Volume", false}, ChannelCase{1, {"GP"}, "-GP.Volume", true},
                    ChannelCase{1, {"UIA", "GP.VolumeInfo"}, "GP.VolumeInfo.rescanInternal", true},
                    ChannelCase{1, {"GP.VolumeInfo"}, "GP.Volume", false}, ChannelCase{1, {}, "GP.Volume", false},
                    ChannelCase{2, {"GP"}, "GP.Volume", false}, ChannelCase{2, {"GP"}, "-GP.Volume", true},
                    ChannelCase{2, {"GP"}, "-GPX", false}, ChannelCase{2, {}, "+anything", true}));

class TraceOutput : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep test programs running side by side out of each
        // other's files.
        m_path = std::filesystem::temp_directory_path() /
                 ("lumo-trace-" + std::to_string(::getpid()) + "-" + test->name() + ".txt");
        // Opening the output appends, so a file left by an earlier process with the same id would
        // spoil the comparison.
        std::filesystem::remove(m_path);
        ASSERT_TRUE(Trace::setOutputFile(m_path));
        Trace::setChannelMode(1);
        Trace::addChannelPrefix("GP");
    }
    void TearDown() override {
        Trace::setSystemOutput();
        Trace::setChannelMode(0);
        Trace::clearChannelPrefixes();
        std::filesystem::remove(m_path);
    }
    std::string written() const {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_path;
};

TEST_F(TraceOutput, WritesOneLinePerEnabledTraceWithoutTheSignPrefix) {
    trace("+GP.VolumeInfo", "rescan");
    trace("-GP.Device", "arrived");
    trace("GP", "plain");
    // An empty channel gives a line without the ": " separator, and it passes although mode 1
    // lists only "GP".
    trace("", "bare text");
    trace("UIA.Window", "not enabled");
    EXPECT_EQ(written(), "GP.VolumeInfo: rescan\nGP.Device: arrived\nGP: plain\nbare text\n");
}

TEST_F(TraceOutput, LinesGoOnlyWhereTheOutputIsAtTheTime) {
    trace("GP", "to the file");
    Trace::setSystemOutput();
    trace("GP", "to the system's trace output");
    // m_path is a regular file, so nothing can be opened below it. The failed call must leave the
    // system's output in place, not return to the earlier file.
    EXPECT_FALSE(Trace::setOutputFile(m_path / "not-a-folder" / "trace.txt"));
    trace("GP", "to the system's trace output again");
    ASSERT_TRUE(Trace::setOutputFile(m_path));
    trace("GP", "appended");
    EXPECT_EQ(written(), "GP: to the file\nGP: appended\n");
}

}  // namespace
}  // namespace Orv::GP
