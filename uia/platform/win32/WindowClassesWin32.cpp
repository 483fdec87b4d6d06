#include "uia/platform/win32/WindowClassesWin32.h"

#include <cstdint>

namespace Orv::UIA::DETAIL {

namespace {

struct tClassDescription {
    const wchar_t* base;
    UINT style;
};

// By eWindowClassWin32. No background brush: the back buffer covers the client area, and a window
// with a background colour fills it itself.
constexpr std::array<tClassDescription, static_cast<size_t>(eWindowClassWin32::eCount)> kClasses = {{
    {L"OrvNormalWindow", CS_DBLCLKS},
    {L"OrvFramelessWindow", CS_DBLCLKS},
    {L"OrvChildWindow", CS_DBLCLKS},
    {L"OrvVSTChildWindow", CS_OWNDC | CS_DBLCLKS},
    {L"OrvOverlayWindow", CS_DBLCLKS},
}};

constexpr int kHandleDigits = 16;
constexpr int kBitsPerDigit = 4;

}  // namespace

std::wstring WindowClassesWin32::nameFor(std::wstring_view base, HINSTANCE instance) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    const auto value = reinterpret_cast<uintptr_t>(instance);
    std::wstring name(base);
    for (int digit = kHandleDigits - 1; digit >= 0; --digit) {
        name.push_back(kDigits[(value >> (digit * kBitsPerDigit)) & 0xF]);
    }
    return name;
}

bool WindowClassesWin32::registerAll(HINSTANCE instance, WNDPROC procedure) {
    unregisterAll();
    m_instance = instance;
    for (size_t i = 0; i < kClasses.size(); ++i) {
        m_names[i] = nameFor(kClasses[i].base, instance);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = kClasses[i].style;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconW(nullptr, reinterpret_cast<const wchar_t*>(IDI_APPLICATION));
        windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<const wchar_t*>(IDC_ARROW));
        windowClass.lpszClassName = m_names[i].c_str();
        if (::RegisterClassExW(&windowClass) == 0) {
            unregisterAll();
            return false;
        }
        m_registered = i + 1;
    }
    return true;
}

void WindowClassesWin32::unregisterAll() {
    for (size_t i = 0; i < m_registered; ++i) ::UnregisterClassW(m_names[i].c_str(), m_instance);
    m_registered = 0;
}

}  // namespace Orv::UIA::DETAIL
