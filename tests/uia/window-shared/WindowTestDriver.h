#pragma once

#include "uia/picture/Picture.h"
#include "uia/window/WindowBase.h"
#include "uia/window/WindowSystem.h"

#include <cstdint>
#include <memory>

namespace Orv::UIA::Testing {

// Scan codes (ScanCodeTable's form) of the keys the tests press: the headless keyboard takes them
// as they are, the X11 driver turns them into X keycodes for XTEST.
enum eTestKey : uint16_t {
    kKeyEscape = 0x01,
    kKeyTab = 0x0F,
    kKeyEnter = 0x1C,
    kKeyA = 0x1E,
    kKeyLeftShift = 0x2A,
    kKeyLeftAlt = 0x38,
    kKeySpace = 0x39,
    kKeyF1 = 0x3B,
    kKeyF4 = 0x3E,
    kKeyNumLock = 0x45,
    kKeyKeypad8 = 0x48,
    kKeyKeypadDecimal = 0x53,
    kKeyF12 = 0x58,
    kKeyKeypadEnter = 0xE01C,
    kKeyUpArrow = 0xE048,
    kKeySuper = 0xE05B,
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

    virtual void key(uint16_t scanCode, bool press) = 0;
    // Holds a key down long enough for at least `repeats` auto-repeats, then lets it go.
    virtual void holdKey(uint16_t scanCode, int repeats) = 0;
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

    void tap(uint16_t scanCode) {
        key(scanCode, true);
        key(scanCode, false);
    }
    void click(uint32_t xButton) {
        button(xButton, true);
        button(xButton, false);
    }
};

// Defined by each suite: the driver of its window system.
std::unique_ptr<WindowTestDriver> makeDriver();

}  // namespace Orv::UIA::Testing
