#include "gp/GpPlatform.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace Orv::GP {
namespace {

std::wstring environmentVariable(const wchar_t* name) {
    wchar_t value[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

TEST(UserFoldersWin32, DataIsTheLocalApplicationDataFolderAndTheCacheIsInside) {
    const std::wstring local = environmentVariable(L"LOCALAPPDATA");
    ASSERT_FALSE(local.empty()) << "%LOCALAPPDATA% is not set";
    std::optional<std::filesystem::path> data = userDataFolder();
    std::optional<std::filesystem::path> cache = userCacheFolder();
    ASSERT_TRUE(data.has_value());
    ASSERT_TRUE(cache.has_value());
    std::error_code error;
    EXPECT_TRUE(std::filesystem::equivalent(*data, local, error)) << data->string();
    EXPECT_EQ(*cache, *data / "cache");
}

}  // namespace
}  // namespace Orv::GP
