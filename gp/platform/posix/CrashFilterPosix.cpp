#include "gp/GpPlatform.h"

#include "gp/platform/posix/DescriptorOutput.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace Orv::GP {

namespace {

// Everything below runs inside a signal handler: fixed buffers, write(2) only; no allocation, no
// stdio, no locks.
constexpr int kMaxFrames = 64;
constexpr size_t kCopyBufferBytes = 4096;
constexpr mode_t kReportFileMode = 0600;
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::array<struct sigaction, kCrashSignals.size()> g_previousActions;
bool g_installed = false;

void putNumber(int fd, unsigned long value, unsigned base) {
    char digits[32];
    size_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    char text[32];
    for (size_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    writeAllTo(fd, std::string_view(text, count));
}

std::string_view signalName(uint32_t signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void copyFile(int to, const char* path) {
    int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) return;
    char buffer[kCopyBufferBytes];
    ssize_t count;
    while ((count = ::read(from, buffer, sizeof buffer)) > 0) {
        writeAllTo(to, std::string_view(buffer, static_cast<size_t>(count)));
    }
    ::close(from);
}

size_t indexOf(int signal) {
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (kCrashSignals[i] == signal) return i;
    }
    return 0;
}

// Lets the crash go on: the handler in place before (a sanitizer's, say) sees the signal with its
// original information; with the default action the signal is delivered again.
void passOn(int signo, siginfo_t* info, void* context) {
    struct sigaction previous = g_previousActions[indexOf(signo)];
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signo, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signo);
        return;
    }
    ::signal(signo, SIG_DFL);
    // A fault raised by the hardware repeats when the handler returns; one sent by raise() or
    // kill() must be sent again.
    if (info == nullptr || info->si_code <= 0) ::raise(signo);
}

void onCrashSignal(int signo, siginfo_t* info, void* context) {
    CrashFilter::filter(tCrash{static_cast<uint32_t>(signo), static_cast<uint64_t>(::gettid()), info});
    passOn(signo, info, context);
}

}  // namespace

bool installCrashHandler() {
    // backtrace() loads its unwinder on first use, which allocates; do that now, not in a crash.
    void* frame[1];
    ::backtrace(frame, 1);
    if (g_installed) return true;
    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (::sigaction(kCrashSignals[i], &action, &g_previousActions[i]) != 0) {
            for (size_t done = 0; done < i; ++done) ::sigaction(kCrashSignals[done], &g_previousActions[done], nullptr);
            return false;
        }
    }
    g_installed = true;
    return true;
}

void removeCrashHandler() {
    if (!g_installed) return;
    for (size_t i = 0; i < kCrashSignals.size(); ++i) ::sigaction(kCrashSignals[i], &g_previousActions[i], nullptr);
    g_installed = false;
}

// O_SYNC stands for the write-through of the report: it must be on disk before the process dies.
bool writeCrashReport(const char* path, const tCrash& crash, bool full, const char* message) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, kReportFileMode);
    if (fd < 0) return false;
    writeAllTo(fd, "Crash report\nsignal: ");
    putNumber(fd, crash.code, 10);
    writeAllTo(fd, " (");
    writeAllTo(fd, signalName(crash.code));
    writeAllTo(fd, ")\nthread: ");
    putNumber(fd, crash.threadId, 10);
    writeAllTo(fd, "\n");
    if (const auto* info = static_cast<const siginfo_t*>(crash.systemRecord)) {
        writeAllTo(fd, "code: ");
        writeAllTo(fd, info->si_code < 0 ? "-" : "");
        putNumber(fd, static_cast<unsigned long>(info->si_code < 0 ? -info->si_code : info->si_code), 10);
        writeAllTo(fd, "\naddress: 0x");
        putNumber(fd, reinterpret_cast<unsigned long>(info->si_addr), 16);
        writeAllTo(fd, "\n");
    }
    writeAllTo(fd, "message: ");
    writeAllTo(fd, message);
    writeAllTo(fd, "\nbacktrace:\n");
    void* frames[kMaxFrames];
    int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
    if (full) {
        writeAllTo(fd, "memory map:\n");
        copyFile(fd, "/proc/self/maps");
    }
    ::close(fd);
    return true;
}

void showCrashMessage(const char* caption, const char* text) {
    writeTraceOutput(caption);
    writeTraceOutput(caption[0] != '\0' ? ": " : "");
    writeTraceOutput(text);
    writeTraceOutput("\n");
}

}  // namespace Orv::GP
