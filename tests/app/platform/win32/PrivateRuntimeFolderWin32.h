#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace Orv::Testing {

// The running instance is found among the windows of a desktop, and its place is named after the
// desktop: the test's UI thread (the thread that runs the environment, before it has made any
// window) moves to a desktop of its own, and the test makes its second starts there. The folder
// and the desktop are named after the process, unique while it runs.
class PrivateRuntimeFolderWin32 : public testing::Environment {
public:
    void SetUp() override {
        const std::wstring name = L"lumo-test-" + std::to_wstring(::GetCurrentProcessId());
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
        std::error_code error;
        std::filesystem::remove_all(folder, error);  // left by an earlier process of the same number
        ASSERT_TRUE(std::filesystem::create_directory(folder, error)) << folder << ": " << error.message();
        const std::u8string text = folder.u8string();
        path.assign(text.begin(), text.end());

        HDESK own = ::CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
        ASSERT_NE(own, nullptr) << "CreateDesktopW failed: " << ::GetLastError();
        ASSERT_TRUE(::SetThreadDesktop(own))
            << "the UI thread cannot move to its own desktop (it has windows already): " << ::GetLastError();
        wchar_t station[256] = {};
        DWORD needed = 0;
        ASSERT_TRUE(
            ::GetUserObjectInformationW(::GetProcessWindowStation(), UOI_NAME, station, sizeof station, &needed));
        desktop = std::wstring(station) + L"\\" + name;
    }
    // The desktop goes with the process: its UI thread is on it until the end.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(std::u8string(path.begin(), path.end())), ignored);
    }

    static inline std::string path;
    // "station\desktop", as a new process's STARTUPINFOW names it.
    static inline std::wstring desktop;
};

using PrivateRuntimeFolder = PrivateRuntimeFolderWin32;

}  // namespace Orv::Testing
