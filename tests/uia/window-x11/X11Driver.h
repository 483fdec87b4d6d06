#pragma once

#include "../window-shared/WindowTestDriver.h"

namespace Orv::UIA::Testing {

// What the X server shows: the root window taken with xwd and read back, as a user would take a
// screenshot. Null when xwd fails.
std::unique_ptr<Picture> screenshotWithXwd();

// Presses or releases the key with the scan code (ScanCodeTable's form) through XTEST, on the
// program's own connection; false when the server has no key for it or refuses.
bool fakeKeyX11(uint16_t scanCode, bool press);

// Runs the program's X event handling until the server has answered everything asked so far and
// every window is painted.
void settleX11();

}  // namespace Orv::UIA::Testing
