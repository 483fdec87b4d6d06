// The program as Windows starts it: lumo-updater.exe is a GUI program, so that the wizard opens no
// console window, and lumo-updater.com beside it is the same program for the console. Scripts,
// the test suites and the installer's test run both with their output redirected and read it: a
// redirected stream is kept as it is.

#include "tests/app/console/ConsoleRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Orv::Testing {
namespace {

constexpr DWORD kProgramTimeoutMs = 60000;
constexpr int kExitUsage = 64;

// The build folder holding this test program: the first folder above it with a CMakeCache.txt.
std::filesystem::path buildFolder() {
    wchar_t own[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    for (std::filesystem::path folder = std::filesystem::path(own).parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / "CMakeCache.txt")) return folder;
        if (folder == folder.parent_path()) break;
    }
    return {};
}

std::filesystem::path programFile(const char* name) { return buildFolder() / "app" / name; }

struct ProgramRun {
    bool started = false;
    DWORD exitCode = 0;
    std::string output;  // standard output, through a pipe
    std::string errors;  // standard error, through a file
};

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Runs the program with standard input from the null device, standard output into a pipe and
// standard error into a file, and waits for it within a bound.
ProgramRun runProgram(const std::filesystem::path& program, const std::wstring& arguments) {
    ProgramRun run;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE outputRead = nullptr, outputWrite = nullptr;
    if (!::CreatePipe(&outputRead, &outputWrite, &inherited, 0)) return run;
    ::SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    const std::filesystem::path errorFile =
        std::filesystem::temp_directory_path() / ("lumo-program-errors-" + std::to_string(::GetCurrentProcessId()));
    HANDLE errors = ::CreateFileW(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE input =
        ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outputWrite;
    startup.hStdError = errors;
    std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    run.started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                   &startup, &process) != 0;
    // Only the program holds the pipe's writing end now: its end of output is the pipe's end.
    ::CloseHandle(outputWrite);
    ::CloseHandle(errors);
    ::CloseHandle(input);
    if (run.started) {
        char buffer[4096];
        DWORD read = 0;
        while (::ReadFile(outputRead, buffer, sizeof buffer, &read, nullptr) && read > 0)
            run.output.append(buffer, read);
        if (::WaitForSingleObject(process.hProcess, kProgramTimeoutMs) != WAIT_OBJECT_0) {
            ::TerminateProcess(process.hProcess, 1);
            ADD_FAILURE() << "the program did not end within " << kProgramTimeoutMs << " ms";
        }
        ::GetExitCodeProcess(process.hProcess, &run.exitCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ::CloseHandle(outputRead);
    std::ifstream in(errorFile, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(errorFile);
    run.output = withoutCarriageReturns(run.output);
    run.errors = withoutCarriageReturns(run.errors);
    return run;
}

// The subsystem field of a program file's PE header.
WORD subsystemOf(const std::filesystem::path& program) {
    std::ifstream in(program, std::ios::binary);
    IMAGE_DOS_HEADER dos{};
    in.read(reinterpret_cast<char*>(&dos), sizeof dos);
    IMAGE_NT_HEADERS64 headers{};
    in.seekg(dos.e_lfanew);
    in.read(reinterpret_cast<char*>(&headers), sizeof headers);
    if (!in || dos.e_magic != IMAGE_DOS_SIGNATURE || headers.Signature != IMAGE_NT_SIGNATURE) return 0;
    return headers.OptionalHeader.Subsystem;
}

struct ProgramCase {
    const char* name;
    const char* file;
    WORD subsystem;
};

class ProgramStart : public testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        m_program = programFile(GetParam().file);
        ASSERT_TRUE(std::filesystem::exists(m_program)) << m_program << " is not built: build lumo-updater first";
    }
    std::filesystem::path m_program;
};

TEST_P(ProgramStart, IsOfItsSubsystem) { EXPECT_EQ(subsystemOf(m_program), GetParam().subsystem); }

TEST_P(ProgramStart, WritesIntoARedirectedOutput) {
    const ProgramRun version = runProgram(m_program, L"--version");
    ASSERT_TRUE(version.started);
    EXPECT_EQ(version.exitCode, 0u);
    EXPECT_EQ(version.output, "3.17.0\n");

    const ProgramRun listing = runProgram(m_program, L"--list-devices --simulate");
    EXPECT_EQ(listing.exitCode, 0u) << listing.errors;
    EXPECT_TRUE(contains(listing.output,
                         "this is the Arden Q32 in run-time mode; the updater finds it through this "
                         "interface"))
        << listing.output;
    EXPECT_FALSE(contains(listing.output, "Drivers of the Arden Q32")) << "a simulated controller has no system driver";

    const ProgramRun bad = runProgram(m_program, L"--frobnicate");
    EXPECT_EQ(bad.exitCode, static_cast<DWORD>(kExitUsage));
    EXPECT_EQ(bad.errors, "lumo-updater: unknown option --frobnicate\nsee lumo-updater --help\n");
    EXPECT_EQ(bad.output, "");
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart,
                         testing::Values(ProgramCase{"Gui", "lumo-updater.exe", IMAGE_SUBSYSTEM_WINDOWS_GUI},
                                         ProgramCase{"Console", "lumo-updater.com", IMAGE_SUBSYSTEM_WINDOWS_CUI}),
                         [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// Started with no standard stream at all (from a shortcut, say), the console faces write nowhere
// and still end as they should.
TEST(ProgramStartGui, WithNoStreamsAtAllTheConsoleFacesStillEnd) {
    const std::filesystem::path program = programFile("lumo-updater.exe");
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    std::wstring commandLine = L"\"" + program.wstring() + L"\" --version";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                                 nullptr, nullptr, &startup, &process));
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, kProgramTimeoutMs), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

}  // namespace
}  // namespace Orv::Testing
