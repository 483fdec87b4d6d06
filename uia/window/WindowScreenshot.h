#pragma once

#include <string>

namespace Orv::UIA {

class WindowBase;

// Saves what the window's client area shows as a PNG file. Only off-screen (headless) windows keep
// their pixels: for any other window, or when the file cannot be written, the answer is false.
bool saveWindowScreenshot(const WindowBase& window, const std::string& path);

}  // namespace Orv::UIA
