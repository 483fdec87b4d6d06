#pragma once

#include "uia/picture/Picture.h"
#include "uia/window/WindowBase.h"
#include "uia/window/WindowSystem.h"

#include <cstdint>
#include <memory>

namespace Orv::UIA::Testing {

// X keycodes (evdev code + 8) of the keys the tests press; the same numbers drive XTEST and the
// headless keyboard.
enum eTestKey : uint32_t {
    kKeyEscape = 9,
    kKeyTab = 23,
    kKeyA = 38,
    kKeyEnter = 36,
    kKeyLeftShift = 50,
    kKeyLeftAlt = 64,
    kKeySpace = 65,
    kKeyF1 = 67,
    kKeyF4 = 70,
    kKeyNumLock = 77,
    kKeyKeypad8 = 80,
    kKeyKeypadDecimal = 91,
    kKeyF12 = 96,
    kKeyKeypadEnter = 104,
    kKeyUpArrow = 111,
    kKeySuper = 133,
};

// Drives one window system for the shared window tests: starts it, injects input the way a user
// would give it, and lets the program see everything injected so far.
class WindowTestDriver {
public:
    virtual ~WindowTestDriver() = default;

    virtual eWindowSystemKind kind() const = 0;
    // False (the test is skipped) when the window system cannot run here.
    virtual bool start() = 0;
    virtual void stop() = 0;
    // The window is created and shown: make it ready for input (focus, pointer outside it).
    virtual void attach(WindowBase& window) = 0;

    virtual void key(uint32_t xKeycode, bool press) = 0;
    // Holds a key down long enough for at least `repeats` auto-repeats, then lets it go.
    virtual void holdKey(uint32_t xKeycode, int repeats) = 0;
    // Client pixels of the attached window.
    virtual void moveTo(int32_t x, int32_t y) = 0;
    virtual void button(uint32_t xButton, bool press) = 0;
    virtual void relativeMotion(int32_t dx, int32_t dy) = 0;
    // The window manager's close button of the attached window.
    virtual void closeButton() = 0;
    // Runs the loop until everything injected so far, and every paint it caused, is delivered.
    virtual void settle() = 0;
    // What the screen shows in the attached window's client area.
    virtual std::unique_ptr<Picture> screenshot() = 0;

    void tap(uint32_t xKeycode) {
        key(xKeycode, true);
        key(xKeycode, false);
    }
    void click(uint32_t xButton) {
        button(xButton, true);
        button(xButton, false);
    }
};

// Defined by each suite: the driver of its window system.
std::unique_ptr<WindowTestDriver> makeDriver();

}  // namespace Orv::UIA::Testing
