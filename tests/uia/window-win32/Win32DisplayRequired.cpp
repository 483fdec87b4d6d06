// The suite needs a desktop that takes windows: under Wine, an X server as its display. Without
// one its tests would skip unseen; instead the suite fails at once, saying what is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <windows.h>

namespace {

constexpr wchar_t kProbeClass[] = L"LumoDisplayProbe";

// A hidden top-level window is what every window of the suite needs: without a display Wine
// makes none.
bool desktopTakesWindows() {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kProbeClass;
    if (::RegisterClassExW(&windowClass) == 0) return false;
    HWND window =
        ::CreateWindowExW(0, kProbeClass, L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    const bool made = window != nullptr;
    if (made) ::DestroyWindow(window);
    ::UnregisterClassW(kProbeClass, instance);
    return made;
}

class Win32DisplayRequired : public testing::Environment {
public:
    void SetUp() override {
        if (desktopTakesWindows()) return;
        const char* name = std::getenv("DISPLAY");
        const std::string named =
            name != nullptr ? "DISPLAY=\"" + std::string(name) + "\" cannot be opened" : "DISPLAY is not set";
        ADD_FAILURE() << "no window can be made (" << named
                      << "): this suite needs a desktop that takes windows; under Wine, an X server as its display "
                         "(Xvfb :61 -screen 0 1280x1024x24 -nolisten tcp -noreset &, then DISPLAY=:61)";
        // A failure of the set-up alone would only skip the tests, which CTest counts as passed:
        // the run ends here instead, as a failed one.
        std::exit(EXIT_FAILURE);
    }
};

[[maybe_unused]] testing::Environment* const g_displayRequired =
    testing::AddGlobalTestEnvironment(new Win32DisplayRequired);

}  // namespace
