#include "gp/GpPlatform.h"
#include "gp/common/Trace.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

namespace Orv::GP {
namespace {

// ---- The standard error stream

// Puts a pipe in place of the standard error stream while it lives.
class StandardErrorPipe {
public:
    StandardErrorPipe() : m_previous(::GetStdHandle(STD_ERROR_HANDLE)) {
        if (::CreatePipe(&m_read, &m_write, nullptr, kPipeBytes)) ::SetStdHandle(STD_ERROR_HANDLE, m_write);
    }
    ~StandardErrorPipe() {
        ::SetStdHandle(STD_ERROR_HANDLE, m_previous);
        ::CloseHandle(m_read);
        ::CloseHandle(m_write);
    }
    StandardErrorPipe(const StandardErrorPipe&) = delete;
    StandardErrorPipe& operator=(const StandardErrorPipe&) = delete;

    bool isOpen() const { return m_read != nullptr; }
    // What was written so far; the pipe holds it all, so nothing waits.
    std::string written() const {
        std::string text;
        DWORD available = 0;
        while (::PeekNamedPipe(m_read, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char buffer[kPipeBytes];
            DWORD count = 0;
            if (!::ReadFile(m_read, buffer, sizeof buffer, &count, nullptr) || count == 0) break;
            text.append(buffer, count);
        }
        return text;
    }

private:
    static constexpr DWORD kPipeBytes = 4096;
    HANDLE m_previous;
    HANDLE m_read = nullptr;
    HANDLE m_write = nullptr;
};

TEST(TraceOutputWin32, ReachesTheStandardErrorStreamAsItsBytes) {
    StandardErrorPipe error;
    ASSERT_TRUE(error.isOpen());
    writeTraceOutput("GP: caf\xC3\xA9\n");
    Trace::setSystemOutput();
    trace("+GP.VolumeInfo", "rescan");
    EXPECT_EQ(error.written(), "GP: caf\xC3\xA9\nGP.VolumeInfo: rescan\n");
}

// ---- The debugger's output
//
// A program that shows debug output without being a debugger (DebugView, say) offers a shared
// buffer and two events under known names; OutputDebugString fills the buffer when it finds them.
// The listener here is such a program inside the test: it keeps what this process writes and
// passes over what others write meanwhile.

class DebugOutputListener {
public:
    DebugOutputListener() {
        m_bufferReady = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
        m_dataReady = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
        m_stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_mapping =
            ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferBytes, L"DBWIN_BUFFER");
        if (m_mapping != nullptr) m_view = ::MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, kBufferBytes);
        if (isOpen()) m_thread = std::thread([this] { listen(); });
    }
    ~DebugOutputListener() {
        if (m_thread.joinable()) {
            ::SetEvent(m_stop);
            m_thread.join();
        }
        if (m_view != nullptr) ::UnmapViewOfFile(m_view);
        for (HANDLE handle : {m_mapping, m_stop, m_dataReady, m_bufferReady}) {
            if (handle != nullptr) ::CloseHandle(handle);
        }
    }
    DebugOutputListener(const DebugOutputListener&) = delete;
    DebugOutputListener& operator=(const DebugOutputListener&) = delete;

    bool isOpen() const { return m_bufferReady && m_dataReady && m_stop && m_view; }
    // Everything this process wrote; the listener stops first.
    std::string heard() {
        ::SetEvent(m_stop);
        if (m_thread.joinable()) m_thread.join();
        return m_heard;
    }

private:
    static constexpr DWORD kBufferBytes = 4096;

    void listen() {
        const HANDLE events[] = {m_dataReady, m_stop};
        for (;;) {
            ::SetEvent(m_bufferReady);
            // The data event comes first: a last piece written before the stop is still read.
            if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) return;
            DWORD writer = 0;
            std::memcpy(&writer, m_view, sizeof writer);
            const char* text = static_cast<const char*>(m_view) + sizeof writer;
            if (writer == ::GetCurrentProcessId()) m_heard.append(text, ::strnlen(text, kBufferBytes - sizeof writer));
        }
    }

    HANDLE m_bufferReady = nullptr;
    HANDLE m_dataReady = nullptr;
    HANDLE m_stop = nullptr;
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
    std::string m_heard;
    std::thread m_thread;
};

// The shared buffer carries text in the system's code page: the expected text goes the same way.
std::string inCodePage(const wchar_t* text) {
    char converted[64] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, converted, sizeof converted, nullptr, nullptr);
    return converted;
}

TEST(TraceOutputWin32, ReachesTheDebuggerWithoutCuttingACharacter) {
    // The euro sign is three bytes of UTF-8 and one of the Western code page: a cut through it
    // would show as two replacement characters.
    const std::string euro = inCodePage(L"\u20AC");
    ASSERT_NE(euro, "?") << "the system's code page has no euro sign";
    StandardErrorPipe error;
    DebugOutputListener listener;
    ASSERT_TRUE(listener.isOpen());
    // Longer than a piece of the conversion, which a cut in the wrong place would split.
    constexpr int kCharacters = 700;
    std::string text;
    std::string expected;
    for (int i = 0; i < kCharacters; ++i) {
        text += "\xE2\x82\xAC";
        expected += euro;
    }
    writeTraceOutput(text);
    EXPECT_EQ(listener.heard(), expected);
}

}  // namespace
}  // namespace Orv::GP
