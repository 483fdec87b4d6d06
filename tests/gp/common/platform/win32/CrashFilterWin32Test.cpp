#include "gp/common/CrashFilter.h"
#include "tests/gp/common/CrashReportFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Orv::GP {
namespace {

constexpr const char* kMinidumpSignature = "MDMP";
constexpr UINT kPreviousHandlerExitCode = 77;
constexpr uintptr_t kUnmappedAddress = 0x10;

// Stand for the handlers that were in place before the crash filter (the C runtime's): they show
// that the crash was handed on by ending the process with a code of their own.
LONG WINAPI previousFilter(EXCEPTION_POINTERS*) {
    ::TerminateProcess(::GetCurrentProcess(), kPreviousHandlerExitCode);
    return EXCEPTION_CONTINUE_SEARCH;
}
void previousAbortHandler(int) { ::TerminateProcess(::GetCurrentProcess(), kPreviousHandlerExitCode); }

class CrashFilterWin32 : public Testing::CrashReportFolder {
protected:
    // Arms the filter above the stand-ins for the previous handlers.
    static void arm(const tCrashFilterSettings& settings) {
        ::SetUnhandledExceptionFilter(previousFilter);
        std::signal(SIGABRT, previousAbortHandler);
        CrashFilter::arm(settings);
    }
};

void raiseAccessViolation() { ::RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr); }
void raiseDivisionByZero() { ::RaiseException(EXCEPTION_INT_DIVIDE_BY_ZERO, EXCEPTION_NONCONTINUABLE, 0, nullptr); }
void writeToUnmappedMemory() {
    volatile uintptr_t address = kUnmappedAddress;
    *reinterpret_cast<volatile int*>(address) = 1;
}
// Where std::terminate ends an uncaught C++ exception.
void abortTheProgram() { std::abort(); }

// A stack overflow is left out: Wine cannot deliver it once the stack is used up (it ends the
// thread instead), although the filter writes from a thread of its own for it.
struct CrashCase {
    const char* name;
    void (*crash)();
};

class CrashFilterWin32Crashes : public CrashFilterWin32, public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashFilterWin32Crashes, ArmedFilterWritesADumpAndTheCrashGoesOn) {
    tCrashFilterSettings settings;
    settings.options = CrashFilter::kSecondReport;
    settings.secondReportPath = path("short.dmp");
    settings.messageText = "Lumo Updater stopped; the report is in short.dmp";
    settings.caption = "ARDEN Q32 UPDATER";
    void (*crash)() = GetParam().crash;
    EXPECT_EXIT(
        {
            arm(settings);
            crash();
        },
        testing::ExitedWithCode(kPreviousHandlerExitCode), "ARDEN Q32 UPDATER: Lumo Updater stopped");

    const std::string dump = contents(path("short.dmp"));
    EXPECT_EQ(dump.substr(0, 4), kMinidumpSignature);
    EXPECT_NE(dump.find(settings.messageText), std::string::npos) << "the message is the dump's comment";
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashFilterWin32Crashes,
                         testing::Values(CrashCase{"RaisedAccessViolation", raiseAccessViolation},
                                         CrashCase{"RaisedDivisionByZero", raiseDivisionByZero},
                                         CrashCase{"WriteToUnmappedMemory", writeToUnmappedMemory},
                                         CrashCase{"Abort", abortTheProgram}),
                         [](const testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// The full dump holds the whole memory: under Wine it takes tens of seconds, so one case has it.
TEST_F(CrashFilterWin32, FirstDumpHoldsTheMemoryAndTheSecondFollowsIt) {
    tCrashFilterSettings settings;
    settings.options = CrashFilter::kFirstReport | CrashFilter::kSecondReport;
    settings.firstReportPath = path("full.dmp");
    settings.secondReportPath = path("short.dmp");
    EXPECT_EXIT(
        {
            arm(settings);
            raiseAccessViolation();
        },
        testing::ExitedWithCode(kPreviousHandlerExitCode), "");

    const std::string full = contents(path("full.dmp"));
    const std::string brief = contents(path("short.dmp"));
    EXPECT_EQ(full.substr(0, 4), kMinidumpSignature);
    EXPECT_EQ(brief.substr(0, 4), kMinidumpSignature);
    EXPECT_GT(full.size(), brief.size());
}

TEST_F(CrashFilterWin32, SecondReportIsSkippedWhenTheFirstFails) {
    tCrashFilterSettings settings;
    settings.options = CrashFilter::kFirstReport | CrashFilter::kSecondReport;
    settings.firstReportPath = path("missing-folder/full.dmp");
    settings.secondReportPath = path("short.dmp");
    EXPECT_EXIT(
        {
            arm(settings);
            raiseAccessViolation();
        },
        testing::ExitedWithCode(kPreviousHandlerExitCode), "");
    EXPECT_FALSE(std::filesystem::exists(path("short.dmp")));
}

TEST_F(CrashFilterWin32, DisarmedFilterPutsThePreviousOneBackAndWritesNothing) {
    tCrashFilterSettings settings;
    settings.options = CrashFilter::kSecondReport;
    settings.secondReportPath = path("short.dmp");
    EXPECT_EXIT(
        {
            arm(settings);
            CrashFilter::disarm();
            raiseAccessViolation();
        },
        testing::ExitedWithCode(kPreviousHandlerExitCode), "");
    EXPECT_FALSE(std::filesystem::exists(path("short.dmp")));
}

}  // namespace
}  // namespace Orv::GP
