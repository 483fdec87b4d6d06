/*
 * Checks how the program treats standard streams that already lead somewhere. One test hands
 * leadsSomewhere a table of handles, from null to a pipe; the other redirects standard output to a
 * scratch file, tries to attach to the parent's console and reads the file back to see that the
 * output still arrived there.
 */
#include "app/console/ParentConsole.h"
#include "app/console/platform/win32/StandardStreamsWin32.h"
#include "tests/app/console/platform/win32/RedirectedStandardStream.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace Orv::Testing {
namespace {

// The process id keeps test programs that run at the same time apart, as in "lumo-leads-1234.txt".
std::filesystem::path scratchFile(const char* name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + "-" + std::to_string(::GetCurrentProcessId()) + ".txt");
}

// A handle that leads somewhere is kept whatever it is; one that leads nowhere, or is no handle
// at all, is what the console replaces.
TEST(StandardStreamsWin32, TellsAHandleThatLeadsSomewhereFromOneThatLeadsNowhere) {
    struct Case {
        const char* name;
        // Opened only when its case runs: were the handles opened up front, a later one could be
        // given the value of the closed one.
        std::function<HANDLE()> open;
        bool leads;
    };
    const Case cases[] = {
        {"no handle", [] { return HANDLE{nullptr}; }, false},
        {"the invalid handle", [] { return INVALID_HANDLE_VALUE; }, false},
        {"a closed handle",
         [] {
             HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
             ::CloseHandle(event);
             // The value is neither null nor INVALID_HANDLE_VALUE, so comparing it with those two
             // is not enough to reject it.
             return event;
         },
         false},
        {"a file",
         [] {
             return ::CreateFileW(scratchFile("lumo-leads").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
         },
         true},
        {"a pipe",
         [] {
             HANDLE read = nullptr, write = nullptr;
             ::CreatePipe(&read, &write, nullptr, 0);
             ::CloseHandle(read);
             // The reading end is gone, yet the handle still refers to a pipe and counts as
             // leading somewhere.
             return write;
         },
         true},
        {"the null device",
         [] { return ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr); },
         true},
    };
    for (const Case& c : cases) {
        HANDLE handle = c.open();
        EXPECT_EQ(StandardStreamsWin32::leadsSomewhere(handle), c.leads) << c.name;
        // Closing also deletes the scratch file, through FILE_FLAG_DELETE_ON_CLOSE. The other
        // cases have nothing left to close.
        if (c.leads) ::CloseHandle(handle);
    }
}

// A console program has its console (or its redirections) already: joining another is refused,
// and whatever its streams lead to stays as it was.
TEST(ParentConsoleWin32, AConsoleProgramKeepsItsRedirectedOutput) {
    const std::filesystem::path file = scratchFile("lumo-parent-console");
    {
        RedirectedStandardStream out(STD_OUTPUT_HANDLE, kStandardOutput,
                                     ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        // Taken after the redirection, so that it is the file's handle that must survive the
        // attach.
        const HANDLE before = ::GetStdHandle(STD_OUTPUT_HANDLE);
        EXPECT_EQ(ParentConsole::attach(), ParentConsole::eResult::eUnchanged);
        EXPECT_EQ(::GetStdHandle(STD_OUTPUT_HANDLE), before);
        std::cout << "after the attach" << std::endl;
    }
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    in.close();
    std::filesystem::remove(file);
    // A carriage return left at the end of the line is cut off; without one, find gives npos and
    // substr keeps the whole line.
    EXPECT_EQ(line.substr(0, line.find('\r')), "after the attach");
}

}  // namespace
}  // namespace Orv::Testing
