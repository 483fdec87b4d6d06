#pragma once

#include <string>

namespace Orv::UIA {

class Picture;

// Saves pictures as PNG files (8-bit RGBA), for screenshots of off-screen windows.
class PngWriter {
public:
    static bool save(const Picture& picture, const std::string& path);
};

}  // namespace Orv::UIA
