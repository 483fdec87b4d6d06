#pragma once

#include "gp/storage/Stream.h"

namespace Orv::UIA {

class Picture;

// Decodes true-colour TGA files (image types 2 and 10, 16, 24 or 32 bits per pixel) into 32-bit
// BGRA pixels.
class TgaDecoder {
public:
    // False for other TGA kinds, an empty picture or a stream that ends early.
    static bool decode(GP::Stream& stream, Picture& picture, bool detectAlpha);
};

}  // namespace Orv::UIA
