#pragma once

#include "../window-shared/WindowTestDriver.h"

#include <chrono>
#include <memory>

#include <windows.h>

namespace Orv::UIA::Testing {

// Presses or releases the key with the scan code (ScanCodeTable's form) through SendInput, as a
// keyboard would: the virtual key the layout gives it (the keypad's digits while Num Lock is on)
// with the scan code and its E0 flag. False when the system refuses the input.
bool sendKeyWin32(uint16_t scanCode, bool press);
// Puts the pointer at a point of the screen through SendInput.
bool sendPointerTo(POINT screen);
// Presses or releases the left button through SendInput.
bool sendLeftButton(bool press);

// Delivers the window messages until the system has delivered everything injected so far and
// every window is painted, and for at least `atLeast`.
void settleWin32(std::chrono::milliseconds atLeast = std::chrono::milliseconds(0));

// What a device context shows in a rectangle of it, as a picture.
std::unique_ptr<Picture> readPixels(HDC dc, const RECT& rect);

}  // namespace Orv::UIA::Testing
