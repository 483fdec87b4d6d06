#pragma once

#include "gp/storage/Stream.h"

namespace Orv::UIA {

class Picture;

// Decodes a PNG file from a stream into 32-bit BGRA pixels with libpng.
class PngDecoder {
public:
    // False, with the stream wherever the decoder stopped, when the bytes are not a PNG it can read.
    static bool decode(GP::Stream& stream, Picture& picture, bool detectAlpha);
};

}  // namespace Orv::UIA
