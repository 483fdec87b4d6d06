#pragma once

#include "uia/picture/Picture.h"

#include <filesystem>

namespace Orv::Wisp::PicturePng {

// Writes a picture as an 8-bit RGBA PNG file, for looking at test results.
bool write(const UIA::Picture& picture, const std::filesystem::path& file);

}  // namespace Orv::Wisp::PicturePng
