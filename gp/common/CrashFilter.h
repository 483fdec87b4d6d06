#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orv::GP {

// What the crash filter does once armed: which reports to write, where, and the message to show.
struct tCrashFilterSettings {
    unsigned options = 0;  // CrashFilter::kFirstReport and/or CrashFilter::kSecondReport
    std::string firstReportPath;
    std::string secondReportPath;
    std::string messageText;
    std::string caption;
};

// One crash as the platform's crash handler caught it: the system's number for it (the signal on
// Linux, the exception code on Windows), the thread it happened on, and the system's own record of
// it (siginfo_t on Linux, EXCEPTION_POINTERS on Windows), which only the platform's report writer
// reads.
struct tCrash {
    uint32_t code = 0;
    uint64_t threadId = 0;
    const void* systemRecord = nullptr;
};

// Writes crash reports when the program dies of a crash: a fatal signal (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGABRT) on Linux, an unhandled exception or abort() on Windows. It runs at most once and always
// lets the crash go on to the handler that was in place before, or to the system's default. Nothing
// happens until it is armed. The platform's part is listed in gp/GpPlatform.h.
class CrashFilter {
public:
    // The first report is the full one (with the memory map on Linux, the whole memory in a Windows
    // minidump). The second, written when asked and when the first succeeded or was not asked for,
    // leaves the memory out.
    static constexpr unsigned kSecondReport = 1;
    static constexpr unsigned kFirstReport = 2;

    // The fixed buffers, in bytes with the terminating zero: report paths, message text and caption.
    static constexpr size_t kPathCapacity = 4096;
    static constexpr size_t kTextCapacity = 2048;

    // Installs the platform's crash handler. Paths and texts longer than the filter's fixed buffers
    // are cut. False when the system refused the handler (the filter is then not armed).
    static bool arm(const tCrashFilterSettings& settings);
    // Restores the handler that was in place before arm.
    static void disarm();

    // The filter proper, called by the platform's crash handler: returns at once unless armed, so
    // it runs at most once; writes the reports the options ask for, then shows the message. Fixed
    // buffers only, no locks.
    static void filter(const tCrash& crash);
};

}  // namespace Orv::GP
