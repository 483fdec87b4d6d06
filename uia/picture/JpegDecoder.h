#pragma once

#include "gp/storage/Stream.h"

namespace Orv::UIA {

class Picture;

// Decodes a JPEG file from a stream into opaque 32-bit BGRA pixels with libjpeg. Embedded ICC
// profiles of RGB and CMYK pictures are applied with LittleCMS, converting to sRGB.
class JpegDecoder {
public:
    // False when the bytes are not a JPEG it can read, when the stream ends early, or when an
    // embedded profile cannot be opened or does not fit the picture's colour space.
    static bool decode(GP::Stream& stream, Picture& picture);
};

}  // namespace Orv::UIA
