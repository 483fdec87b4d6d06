#include "app/instance/platform/win32/InstanceScopeWin32.h"

#include "app/instance/InstanceBaseName.h"
#include "gp/text/WideText.h"

#include <windows.h>

#include <vector>

namespace Orv {

namespace {

constexpr std::wstring_view kMutexPrefix = L"Local\\OrvInstance.";
constexpr std::wstring_view kClassPrefix = L"OrvInstanceMarker.";
constexpr wchar_t kSeparator = L'.';
// CreateMutexW takes names of up to MAX_PATH characters.
constexpr size_t kMostMutexName = MAX_PATH;
// The longest class name RegisterClassExW takes.
constexpr size_t kMostClassName = 256;

std::optional<std::wstring> objectName(HANDLE object) {
    DWORD needed = 0;
    ::GetUserObjectInformationW(object, UOI_NAME, nullptr, 0, &needed);
    if (needed == 0) return std::nullopt;
    std::vector<wchar_t> name(needed / sizeof(wchar_t) + 1, L'\0');
    if (!::GetUserObjectInformationW(object, UOI_NAME, name.data(), static_cast<DWORD>(name.size() * sizeof(wchar_t)),
                                     &needed)) {
        return std::nullopt;
    }
    return std::wstring(name.data());
}

// The scope on a named desktop of a named window station.
std::optional<InstanceScopeWin32> scopeOn(std::wstring_view station, std::wstring_view desktop,
                                          std::string_view appId) {
    const std::wstring base = GP::WideText::fromUtf8(instanceBaseName(appId));
    InstanceScopeWin32 scope;
    scope.mutexName.append(kMutexPrefix).append(station).append(1, kSeparator).append(desktop);
    scope.mutexName.append(1, kSeparator).append(base);
    scope.windowClass.append(kClassPrefix).append(base);
    scope.windowName = GP::WideText::fromUtf8(appId);
    // Object names are one level below "Local\": a backslash would name another folder.
    if (station.find(L'\\') != std::wstring_view::npos || desktop.find(L'\\') != std::wstring_view::npos) {
        return std::nullopt;
    }
    if (scope.mutexName.size() > kMostMutexName || scope.windowClass.size() >= kMostClassName) return std::nullopt;
    return scope;
}

}  // namespace

std::optional<InstanceScopeWin32> InstanceScopeWin32::find(std::string_view appId) {
    std::optional<std::wstring> station = objectName(::GetProcessWindowStation());
    std::optional<std::wstring> desktop = objectName(::GetThreadDesktop(::GetCurrentThreadId()));
    if (!station || !desktop) return std::nullopt;
    return scopeOn(*station, *desktop, appId);
}

}  // namespace Orv
