#pragma once

#include "gp/storage/MemoryStorage.h"
#include "gp/storage/Stream.h"

#include <cstdint>
#include <vector>

// Small encoded pictures made in memory for the decoder tests, so every fixture shows how it was
// made and can be cut or damaged on purpose.
namespace Orv::UIA::EncodedPictures {

using Bytes = std::vector<uint8_t>;

// A palette PNG of width x height whose pixel (x, y) uses palette entry (x + y) % entries; entry i
// is (red i*40, green 0, blue 255 - i*40) and `alphas` gives the tRNS alpha of the first entries.
Bytes palettePng(int width, int height, int entries, const std::vector<uint8_t>& alphas);
// An RGBA PNG from 0xAARRGGBB pixels, rows top to bottom.
Bytes rgbaPng(int width, int height, const std::vector<uint32_t>& pixels);

enum class JpegKind { Grey, YCbCr, Rgb, AdobeCmyk };
// A JPEG of a flat colour (0xRRGGBB; for CMYK the four bytes of `colour` are C, M, Y, K) with an
// optional embedded ICC profile.
Bytes flatJpeg(JpegKind kind, int width, int height, uint32_t colour, const Bytes& iccProfile = {});
// The sRGB profile LittleCMS builds, serialised.
Bytes sRgbProfile();

// A TGA of the given image type (2 or 10) and depth from 0xAARRGGBB pixels, rows top to bottom;
// stored bottom row first unless `topLeftOrigin`. Type 10 packs runs of equal pixels.
Bytes tga(int imageType, int depth, int width, int height, const std::vector<uint32_t>& pixels, bool topLeftOrigin);

// A stream over bytes that outlive it.
class BytesStream {
public:
    explicit BytesStream(const Bytes& bytes) : m_stream(&m_storage) {
        m_storage.openBorrowed(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    GP::Stream& stream() { return m_stream; }
    GP::MemoryStorage& storage() { return m_storage; }

private:
    GP::MemoryStorage m_storage;
    GP::Stream m_stream;
};

}  // namespace Orv::UIA::EncodedPictures
