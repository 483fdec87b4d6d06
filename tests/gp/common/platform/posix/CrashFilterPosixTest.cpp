/*
 * Runs the crash filter in death tests: the child process arms it and dies by a signal, and the
 * parent then looks at the report files the child left behind. Files are the only link between the
 * two besides the child's error output, so the settings name paths in the fixture's folder. The
 * cases cover both reports, a first report that cannot be written, and a disarmed filter.
 */
#include "gp/common/CrashFilter.h"
#include "tests/gp/common/CrashReportFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace Orv::GP {
namespace {

using CrashFilterTest = Testing::CrashReportFolder;

struct CrashCase {
    int signal;
    const char* name;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class CrashFilterSignals : public CrashFilterTest, public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashFilterSignals, ArmedFilterWritesBothReportsOnceAndTheCrashGoesOn) {
    tCrashFilterSettings settings;
    settings.options = CrashFilter::kFirstReport | CrashFilter::kSecondReport;
    settings.firstReportPath = path("full.txt");
    settings.secondReportPath = path("short.txt");
    settings.messageText = "Lumo Updater stopped; the report is in full.txt";
    settings.caption = "ARDEN Q32 UPDATER";
    int signal = GetParam().signal;
    // Passes only if the child really dies, so a filter that swallowed the signal would fail here.
    // The pattern is searched for in the child's error output.
    EXPECT_DEATH(
        {
            CrashFilter::arm(settings);
            std::raise(signal);
        },
        "ARDEN Q32 UPDATER: Lumo Updater stopped");

    std::string full = contents(path("full.txt"));
    std::string brief = contents(path("short.txt"));
    // For SIGABRT, which is 6, the line reads "signal: 6 (SIGABRT)".
    EXPECT_NE(full.find(std::string("signal: ") + std::to_string(signal) + " (" + GetParam().name + ")"),
              std::string::npos)
        << full;
    EXPECT_NE(full.find("message: Lumo Updater stopped"), std::string::npos);
    EXPECT_NE(full.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(full.find("memory map:\n"), std::string::npos);
    EXPECT_NE(brief.find("backtrace:\n"), std::string::npos);
    // The memory map is what sets the first report apart from the second.
    EXPECT_EQ(brief.find("memory map:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashFilterSignals,
                         testing::Values(CrashCase{SIGABRT, "SIGABRT"}, CrashCase{SIGFPE, "SIGFPE"},
                                         CrashCase{SIGILL, "SIGILL"}));

TEST_F(CrashFilterTest, SecondReportIsSkippedWhenTheFirstFails) {
    tCrashFilterSettings settings;
    settings.options = CrashFilter::kFirstReport | CrashFilter::kSecondReport;
    // SetUp makes only the test's own folder, so this path has no parent directory to be created
    // in.
    settings.firstReportPath = path("missing-folder/full.txt");
    settings.secondReportPath = path("short.txt");
    EXPECT_DEATH(
        {
            CrashFilter::arm(settings);
            std::abort();
        },
        "");
    EXPECT_FALSE(std::filesystem::exists(path("short.txt")));
}

TEST_F(CrashFilterTest, DisarmedFilterWritesNothing) {
    tCrashFilterSettings settings;
    settings.options = CrashFilter::kSecondReport;
    settings.secondReportPath = path("short.txt");
    // The empty pattern accepts whatever the child prints; the test rests on the missing file.
    EXPECT_DEATH(
        {
            CrashFilter::arm(settings);
            CrashFilter::disarm();
            std::abort();
        },
        "");
    EXPECT_FALSE(std::filesystem::exists(path("short.txt")));
}

}  // namespace
}  // namespace Orv::GP
