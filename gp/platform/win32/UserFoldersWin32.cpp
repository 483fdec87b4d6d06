#include "gp/GpPlatform.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace Orv::GP {

namespace {

constexpr const wchar_t* kCacheFolderName = L"cache";

// The user's local (not roaming) application data folder, %LOCALAPPDATA%, as the shell knows it.
std::optional<std::filesystem::path> localApplicationDataFolder() {
    PWSTR folder = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    std::optional<std::filesystem::path> found;
    if (SUCCEEDED(result) && folder != nullptr && folder[0] != L'\0') found = std::filesystem::path(folder);
    // The shell's buffer is freed also when the call failed.
    ::CoTaskMemFree(folder);
    return found;
}

}  // namespace

std::optional<std::filesystem::path> userDataFolder() { return localApplicationDataFolder(); }

std::optional<std::filesystem::path> userCacheFolder() {
    std::optional<std::filesystem::path> local = localApplicationDataFolder();
    if (!local) return std::nullopt;
    return *local / kCacheFolderName;
}

}  // namespace Orv::GP
