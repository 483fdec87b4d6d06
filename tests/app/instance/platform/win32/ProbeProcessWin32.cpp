#include "tests/app/instance/ProbeProcess.h"

#include "gp/text/Utf16Text.h"
#include "tests/app/PrivateRuntimeFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace Orv::Testing {

namespace {

std::wstring wide(std::string_view text) {
    const std::u16string units = GP::Utf16Text::fromUtf8(text);
    return std::wstring(units.begin(), units.end());
}

// One argument as the C runtime's command-line parser reads it back: quoted when it holds blanks
// or quotes, with the backslashes before a quote doubled.
std::wstring commandLineArgument(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        return std::wstring(argument);
    }
    std::wstring out = L"\"";
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < argument.size() && argument[i] == L'\\') ++i, ++backslashes;
        if (i == argument.size()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (argument[i] == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        out += argument[i];
    }
    return out + L"\"";
}

// The probe lies beside the test program.
std::wstring probePath() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) == path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + wide(LUMO_INSTANCE_PROBE_NAME);
}

bool sameName(std::wstring_view a, std::wstring_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// The test's environment block with the added variables in place of any of the same name (names
// are compared without regard to case, as Windows does).
std::wstring environmentBlock(const ProbeProcess::Environment& added) {
    std::wstring block;
    for (const auto& [name, value] : added) block += wide(name) + L"=" + wide(value) + L'\0';
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        std::wstring_view variable(entry);
        // Entries such as "=C:=C:\..." start with their "=".
        const std::wstring_view name = variable.substr(0, variable.find(L'=', 1));
        bool replaced = false;
        for (const auto& pair : added) replaced = replaced || sameName(name, wide(pair.first));
        if (!replaced) block.append(variable).append(1, L'\0');
    }
    ::FreeEnvironmentStringsW(strings);
    return block + L'\0';
}

// Text mode writes line ends as "\r\n"; the tests read "\n".
void dropReturns(std::string& text) { text.erase(std::remove(text.begin(), text.end(), '\r'), text.end()); }

}  // namespace

class ProbeProcess::Native {
public:
    HANDLE process = nullptr;
    HANDLE output = nullptr;
};

ProbeProcess::ProbeProcess(const std::vector<std::string>& arguments, const std::string& workingFolder,
                           const Environment& environment)
    : m_native(std::make_unique<Native>()) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE write = nullptr;
    EXPECT_TRUE(::CreatePipe(&m_native->output, &write, &inheritable, 0));
    ::SetHandleInformation(m_native->output, HANDLE_FLAG_INHERIT, 0);

    const std::wstring program = probePath();
    std::wstring commandLine = commandLineArgument(program);
    for (const std::string& argument : arguments) commandLine += L" " + commandLineArgument(wide(argument));
    std::wstring desktop = PrivateRuntimeFolder::desktop;
    std::wstring block = environmentBlock(environment);
    const std::wstring folder = wide(workingFolder);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktop.data();
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write;
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT, block.data(), folder.empty() ? nullptr : folder.c_str(),
                                 &startup, &started))
        << "cannot start the probe: error " << ::GetLastError();
    ::CloseHandle(write);
    if (started.hThread != nullptr) ::CloseHandle(started.hThread);
    m_native->process = started.hProcess;
}

ProbeProcess::~ProbeProcess() {
    if (m_native->output != nullptr) ::CloseHandle(m_native->output);
    if (m_native->process != nullptr) {
        ::WaitForSingleObject(m_native->process, INFINITE);
        ::CloseHandle(m_native->process);
    }
}

std::string ProbeProcess::readLine() {
    std::string line;
    char c = 0;
    DWORD count = 0;
    while (::ReadFile(m_native->output, &c, 1, &count, nullptr) && count == 1 && c != '\n') line += c;
    dropReturns(line);
    return line;
}

std::string ProbeProcess::finish() {
    std::string text;
    char buffer[256];
    DWORD count = 0;
    while (::ReadFile(m_native->output, buffer, sizeof buffer, &count, nullptr) && count > 0)
        text.append(buffer, count);
    ::CloseHandle(m_native->output);
    m_native->output = nullptr;
    DWORD status = 1;
    if (m_native->process != nullptr) {
        ::WaitForSingleObject(m_native->process, INFINITE);
        ::GetExitCodeProcess(m_native->process, &status);
        ::CloseHandle(m_native->process);
        m_native->process = nullptr;
    }
    EXPECT_EQ(status, 0u) << "probe status";
    dropReturns(text);
    return text;
}

}  // namespace Orv::Testing
