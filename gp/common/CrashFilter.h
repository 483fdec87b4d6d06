#pragma once

#include <csignal>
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

// Writes a crash report when the program dies of a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT). It runs at most once and always lets the crash go on to the handler that was in place
// before, or to the default action. Nothing happens until it is armed.
class CrashFilter {
public:
    // The first report is the full one: signal, backtrace, message text and the memory map. The
    // second, written when asked and when the first succeeded or was not asked for, leaves out
    // the memory map.
    static constexpr unsigned kSecondReport = 1;
    static constexpr unsigned kFirstReport = 2;

    // Installs the signal handlers. Paths and texts longer than the filter's fixed buffers are cut.
    static void arm(const tCrashFilterSettings& settings);
    // Restores the handlers that were in place before arm.
    static void disarm();

    // The filter proper, called from the signal handler; async-signal-safe.
    static void filter(int signal, const siginfo_t* info);
};

}  // namespace Orv::GP
