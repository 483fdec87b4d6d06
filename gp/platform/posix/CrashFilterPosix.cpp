#include "gp/common/CrashFilter.h"

#include "gp/common/DescriptorOutput.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace Orv::GP {

namespace {

// Everything below is read inside a signal handler, so it lives in fixed buffers filled by arm()
// and is written out with write(2) only: no allocation, no stdio, no locks.
constexpr size_t kPathCapacity = 4096;
constexpr size_t kTextCapacity = 2048;
constexpr int kMaxFrames = 64;
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

enum eArmedState : int { eUnarmed = 0, eArmed = 1, eFired = 2 };

std::atomic<int> g_state{eUnarmed};
unsigned g_options = 0;
char g_firstPath[kPathCapacity];
char g_secondPath[kPathCapacity];
char g_messageText[kTextCapacity];
char g_caption[kTextCapacity];
std::array<struct sigaction, kCrashSignals.size()> g_previousActions;
bool g_installed = false;

void copyCut(char* destination, size_t capacity, const std::string& source) {
    size_t length = std::min(source.size(), capacity - 1);
    std::memcpy(destination, source.data(), length);
    destination[length] = '\0';
}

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

std::string_view signalName(int signal) {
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
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(from, buffer, sizeof buffer)) > 0) {
        writeAllTo(to, std::string_view(buffer, static_cast<size_t>(count)));
    }
    ::close(from);
}

// O_SYNC stands for the write-through of the report: it must be on disk before the process dies.
bool writeReport(const char* path, int signal, const siginfo_t* info, bool full) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    writeAllTo(fd, "Crash report\nsignal: ");
    putNumber(fd, static_cast<unsigned long>(signal), 10);
    writeAllTo(fd, " (");
    writeAllTo(fd, signalName(signal));
    writeAllTo(fd, ")\n");
    if (info != nullptr) {
        writeAllTo(fd, "code: ");
        writeAllTo(fd, info->si_code < 0 ? "-" : "");
        putNumber(fd, static_cast<unsigned long>(info->si_code < 0 ? -info->si_code : info->si_code), 10);
        writeAllTo(fd, "\naddress: 0x");
        putNumber(fd, reinterpret_cast<unsigned long>(info->si_addr), 16);
        writeAllTo(fd, "\n");
    }
    writeAllTo(fd, "message: ");
    writeAllTo(fd, g_messageText);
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

size_t indexOf(int signal) {
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        if (kCrashSignals[i] == signal) return i;
    }
    return 0;
}

// Lets the crash go on: the handler in place before arm() (a sanitizer's, say) sees the signal
// with its original information; with the default action the signal is delivered again.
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
    CrashFilter::filter(signo, info);
    passOn(signo, info, context);
}

}  // namespace

void CrashFilter::arm(const tCrashFilterSettings& settings) {
    g_options = settings.options;
    copyCut(g_firstPath, kPathCapacity, settings.firstReportPath);
    copyCut(g_secondPath, kPathCapacity, settings.secondReportPath);
    copyCut(g_messageText, kTextCapacity, settings.messageText);
    copyCut(g_caption, kTextCapacity, settings.caption);
    // backtrace() loads its unwinder on first use, which allocates; do that now, not in a crash.
    void* frame[1];
    ::backtrace(frame, 1);
    if (!g_installed) {
        struct sigaction action {};
        action.sa_sigaction = onCrashSignal;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < kCrashSignals.size(); ++i) ::sigaction(kCrashSignals[i], &action, &g_previousActions[i]);
        g_installed = true;
    }
    g_state = eArmed;
}

void CrashFilter::disarm() {
    g_state = eUnarmed;
    if (!g_installed) return;
    for (size_t i = 0; i < kCrashSignals.size(); ++i) ::sigaction(kCrashSignals[i], &g_previousActions[i], nullptr);
    g_installed = false;
}

void CrashFilter::filter(int signal, const siginfo_t* info) {
    int expected = eArmed;
    if (!g_state.compare_exchange_strong(expected, eFired)) return;
    bool firstDone = true;
    if ((g_options & kFirstReport) != 0) firstDone = writeReport(g_firstPath, signal, info, true);
    if ((g_options & kSecondReport) != 0 && firstDone) writeReport(g_secondPath, signal, info, false);
    if (g_messageText[0] != '\0') {
        writeAllTo(kStandardErrorDescriptor, g_caption);
        writeAllTo(kStandardErrorDescriptor, g_caption[0] != '\0' ? ": " : "");
        writeAllTo(kStandardErrorDescriptor, g_messageText);
        writeAllTo(kStandardErrorDescriptor, "\n");
    }
}

}  // namespace Orv::GP
