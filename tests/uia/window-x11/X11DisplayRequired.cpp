// Linked into every suite labelled x11 (see lumo_add_test_suite): such a suite needs the X server
// that scripts/test starts. Without one its tests would skip unseen or crash in a fixture that
// expected a window system; instead the suite fails at once, saying what is missing.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

namespace {

class X11DisplayRequired : public testing::Environment {
public:
    void SetUp() override {
        Display* display = XOpenDisplay(nullptr);
        if (display != nullptr) {
            XCloseDisplay(display);
            return;
        }
        const char* name = std::getenv("DISPLAY");
        const std::string named =
            name != nullptr ? "DISPLAY=\"" + std::string(name) + "\" cannot be opened" : "DISPLAY is not set";
        ADD_FAILURE() << "no X display (" << named
                      << "): this suite needs an X server; scripts/test starts a private Xvfb, or start one (Xvfb "
                         ":58 -nolisten tcp -noreset &) and set DISPLAY=:58";
        // A failure of the set-up alone would only skip the tests, which CTest counts as passed:
        // the run ends here instead, as a failed one.
        std::exit(EXIT_FAILURE);
    }
};

[[maybe_unused]] testing::Environment* const g_displayRequired =
    testing::AddGlobalTestEnvironment(new X11DisplayRequired);

}  // namespace
