#include "gp/GpPlatform.h"

#include "gp/platform/win32/UniqueHandleWin32.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include <windows.h>

#include <dbghelp.h>

namespace Orv::GP {

namespace {

// ---- What is a crash

// GCC's C++ exceptions travel as SEH exceptions with this code ("GCC" and the customer bit); the C
// runtime's top-level handler continues them so that std::terminate runs. They are not crashes.
constexpr DWORD kGccExceptionMask = 0x20FFFFFF;
constexpr DWORD kGccExceptionCode = 0x20474343;

bool isCrash(const EXCEPTION_RECORD& record) {
    // A handle closed twice is reported as an exception only under a debugger's handle checks.
    if (record.ExceptionCode == static_cast<DWORD>(EXCEPTION_INVALID_HANDLE)) return false;
    const bool continuable = (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0;
    return !(continuable && (record.ExceptionCode & kGccExceptionMask) == kGccExceptionCode);
}

// ---- Reports

// The full dump holds the whole memory, the handles and the threads' data; the brief one the
// stacks and modules.
constexpr auto kFullDump =
    static_cast<MINIDUMP_TYPE>(MiniDumpWithFullMemory | MiniDumpWithDataSegs | MiniDumpWithHandleData |
                               MiniDumpWithUnloadedModules | MiniDumpWithProcessThreadData);
constexpr auto kBriefDump = static_cast<MINIDUMP_TYPE>(MiniDumpNormal | MiniDumpWithUnloadedModules);

// Buffers for the wide texts, static because a crash may have left little stack; only one report
// or message is made at a time (the filter runs once).
wchar_t g_widePath[CrashFilter::kPathCapacity];
wchar_t g_wideCaption[CrashFilter::kTextCapacity];
wchar_t g_wideText[CrashFilter::kTextCapacity];
// "caption: text" and the end of line.
char g_messageLine[2 * CrashFilter::kTextCapacity + 2];

bool toWide(const char* text, wchar_t* wide, size_t capacity) {
    return ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, static_cast<int>(capacity)) > 0;
}

// ---- The reporter thread
//
// The reports are written on a thread of its own, started with the handler: the crashing thread
// may have run out of stack, and writing a dump needs plenty. The crashing thread hands its crash
// over and waits until the reporter is done.

constexpr SIZE_T kReporterStackBytes = 1024 * 1024;
// However long a full dump takes, a crash ends: the crashing thread waits this long at most.
constexpr DWORD kReportTimeoutMilliseconds = 120000;

struct Reporter {
    UniqueHandleWin32 thread;
    UniqueHandleWin32 request;  // set by the crashing thread, or by removal with `stopping` set
    UniqueHandleWin32 done;     // set by the reporter once the filter has run
    DWORD threadId = 0;
    std::atomic<bool> stopping{false};
    tCrash crash;
};

Reporter g_reporter;
std::atomic<bool> g_handedOver{false};
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
bool g_installed = false;

DWORD WINAPI runReporter(void*) {
    for (;;) {
        if (::WaitForSingleObject(g_reporter.request.get(), INFINITE) != WAIT_OBJECT_0) return 0;
        if (g_reporter.stopping) return 0;
        CrashFilter::filter(g_reporter.crash);
        ::SetEvent(g_reporter.done.get());
    }
}

bool startReporter() {
    g_reporter.stopping = false;
    g_reporter.request.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    g_reporter.done.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!g_reporter.request || !g_reporter.done) return false;
    g_reporter.thread.reset(::CreateThread(nullptr, kReporterStackBytes, runReporter, nullptr,
                                           STACK_SIZE_PARAM_IS_A_RESERVATION, &g_reporter.threadId));
    return g_reporter.thread.isValid();
}

void stopReporter() {
    if (g_reporter.thread) {
        g_reporter.stopping = true;
        ::SetEvent(g_reporter.request.get());
        ::WaitForSingleObject(g_reporter.thread.get(), INFINITE);
    }
    g_reporter.thread.reset();
    g_reporter.request.reset();
    g_reporter.done.reset();
    g_reporter.threadId = 0;
}

// The first crash goes to the reporter; a later one, or one of the reporter itself, runs the
// filter where it is, which returns at once once the filter has fired.
void reportCrash(const tCrash& crash) {
    const bool first = !g_handedOver.exchange(true);
    if (first && g_reporter.thread && ::GetCurrentThreadId() != g_reporter.threadId) {
        g_reporter.crash = crash;
        ::SetEvent(g_reporter.request.get());
        ::WaitForSingleObject(g_reporter.done.get(), kReportTimeoutMilliseconds);
        return;
    }
    CrashFilter::filter(crash);
}

// ---- The handlers

// abort(), where std::terminate ends an uncaught C++ exception, raises SIGABRT and no exception: its
// crash is reported as the exception code the system's C runtime gives a fatal exit, with the
// aborting thread's registers as they are in the handler.
constexpr DWORD kAbortExceptionCode = 0x40000015;  // STATUS_FATAL_APP_EXIT
using SignalHandler = void (*)(int);
SignalHandler g_previousAbortHandler = SIG_DFL;
CONTEXT g_abortContext;
EXCEPTION_RECORD g_abortRecord;
EXCEPTION_POINTERS g_abortPointers;

void onAbort(int signal) {
    ::RtlCaptureContext(&g_abortContext);
    g_abortRecord = EXCEPTION_RECORD{};
    g_abortRecord.ExceptionCode = kAbortExceptionCode;
    g_abortRecord.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    g_abortRecord.ExceptionAddress = reinterpret_cast<void*>(g_abortContext.Rip);
    g_abortPointers = EXCEPTION_POINTERS{&g_abortRecord, &g_abortContext};
    reportCrash(tCrash{kAbortExceptionCode, ::GetCurrentThreadId(), &g_abortPointers});
    // On to the handler that was in place; with none, abort() ends the process once this returns.
    if (g_previousAbortHandler != SIG_DFL && g_previousAbortHandler != SIG_IGN) g_previousAbortHandler(signal);
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers) {
    if (pointers != nullptr && pointers->ExceptionRecord != nullptr && isCrash(*pointers->ExceptionRecord)) {
        reportCrash(tCrash{pointers->ExceptionRecord->ExceptionCode, ::GetCurrentThreadId(), pointers});
    }
    // Always on to the filter that was in place (the C runtime's, which turns faults into signals),
    // and from there to the system's own handling.
    return g_previousFilter != nullptr ? g_previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Without a reporter thread (the system refused one) the reports are written on the crashing
// thread.
bool installCrashHandler() {
    if (g_installed) return true;
    g_handedOver = false;
    if (!startReporter()) stopReporter();
    g_previousFilter = ::SetUnhandledExceptionFilter(onUnhandledException);
    g_previousAbortHandler = std::signal(SIGABRT, onAbort);
    if (g_previousAbortHandler == SIG_ERR) g_previousAbortHandler = SIG_DFL;
    g_installed = true;
    return true;
}

void removeCrashHandler() {
    if (!g_installed) return;
    ::SetUnhandledExceptionFilter(g_previousFilter);
    g_previousFilter = nullptr;
    std::signal(SIGABRT, g_previousAbortHandler);
    g_previousAbortHandler = SIG_DFL;
    stopReporter();
    g_installed = false;
}

// Opened without sharing, always created, written through: the dump is on disk before the process
// ends. The message goes into the dump as its comment.
bool writeCrashReport(const char* path, const tCrash& crash, bool full, const char* message) {
    if (!toWide(path, g_widePath, CrashFilter::kPathCapacity)) return false;
    UniqueHandleWin32 file(::CreateFileW(g_widePath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    if (!file) return false;
    auto* pointers = static_cast<EXCEPTION_POINTERS*>(const_cast<void*>(crash.systemRecord));
    MINIDUMP_EXCEPTION_INFORMATION exception{static_cast<DWORD>(crash.threadId), pointers, FALSE};
    MINIDUMP_USER_STREAM comment{CommentStreamA, static_cast<ULONG>(std::strlen(message) + 1),
                                 const_cast<char*>(message)};
    MINIDUMP_USER_STREAM_INFORMATION streams{1, &comment};
    return ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file.get(),
                               full ? kFullDump : kBriefDump, pointers != nullptr ? &exception : nullptr,
                               message[0] != '\0' ? &streams : nullptr, nullptr) != FALSE;
}

// A program started from a console or with its output redirected has a standard error stream,
// where the message is read; a windowed program started from the desktop has none, and shows it in
// a box above every window.
void showCrashMessage(const char* caption, const char* text) {
    // One piece, so that the debugger shows one line.
    size_t length = 0;
    auto append = [&length](const char* part) {
        const size_t room = sizeof g_messageLine - 1 - length;
        const size_t partLength = (std::min)(std::strlen(part), room);
        std::memcpy(g_messageLine + length, part, partLength);
        length += partLength;
    };
    append(caption);
    append(caption[0] != '\0' ? ": " : "");
    append(text);
    append("\n");
    writeTraceOutput(std::string_view(g_messageLine, length));
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error != nullptr && error != INVALID_HANDLE_VALUE) return;
    if (!toWide(caption, g_wideCaption, CrashFilter::kTextCapacity)) g_wideCaption[0] = L'\0';
    if (!toWide(text, g_wideText, CrashFilter::kTextCapacity)) return;
    ::MessageBoxW(nullptr, g_wideText, g_wideCaption, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

}  // namespace Orv::GP
