#pragma once

#include <array>
#include <string>
#include <string_view>

#include <windows.h>

namespace Orv::UIA::DETAIL {

// The window classes of the layer's windows, each named after its kind and the program's instance
// handle ("OrvNormalWindow0000000140000000"), so that two programs built from this code, or two
// copies of it loaded in one process, never share a class.
enum class eWindowClassWin32 : size_t {
    eNormal,     // framed top-level windows
    eFrameless,  // popups without a frame: the client area is the whole window
    eChild,
    eVstChild,  // a child with a device context of its own
    eOverlay,   // never activated by a click (popup menus)
    eCount,
};

class WindowClassesWin32 {
public:
    // The name of a class for `base` and an instance: the base, then the handle in 16 hex digits.
    static std::wstring nameFor(std::wstring_view base, HINSTANCE instance);

    WindowClassesWin32() = default;
    ~WindowClassesWin32() { unregisterAll(); }
    WindowClassesWin32(const WindowClassesWin32&) = delete;
    WindowClassesWin32& operator=(const WindowClassesWin32&) = delete;

    // Registers every class with the procedure; on a failure the classes registered so far are
    // removed again and false is returned.
    bool registerAll(HINSTANCE instance, WNDPROC procedure);
    void unregisterAll();
    const wchar_t* name(eWindowClassWin32 windowClass) const {
        return m_names[static_cast<size_t>(windowClass)].c_str();
    }

private:
    HINSTANCE m_instance = nullptr;
    std::array<std::wstring, static_cast<size_t>(eWindowClassWin32::eCount)> m_names;
    size_t m_registered = 0;
};

}  // namespace Orv::UIA::DETAIL
