#include "uia/picture/TgaDecoder.h"

#include "uia/picture/Picture.h"

#include <algorithm>

namespace Orv::UIA {

namespace {

constexpr uint8_t kUncompressedTrueColour = 2;
constexpr uint8_t kRunLengthTrueColour = 10;
constexpr uint8_t kTopLeftOrigin = 0x20;

// The fixed 18-byte header, read field by field. TGA stores multi-byte fields little-endian
// whatever byte order the stream was set to.
struct Header {
    uint8_t idLength = 0;
    uint8_t colourMapType = 0;
    uint8_t imageType = 0;
    uint16_t colourMapFirst = 0;
    uint16_t colourMapLength = 0;
    uint8_t colourMapEntryBits = 0;
    uint16_t originX = 0;
    uint16_t originY = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelDepth = 0;
    uint8_t descriptor = 0;
};

class Reader {
public:
    explicit Reader(GP::Stream& stream) : m_stream(stream) {}

    bool ok() const { return m_ok; }
    uint8_t byte() {
        uint8_t value = 0;
        m_ok = m_ok && m_stream.read(&value, 1) == 1;
        return value;
    }
    uint16_t word() {
        uint8_t bytes[2] = {};
        m_ok = m_ok && m_stream.read(bytes, 2) == 2;
        return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    }
    void skip(uint32_t count) {
        uint8_t buffer[256];
        while (m_ok && count > 0) {
            const uint32_t chunk = std::min<uint32_t>(count, sizeof buffer);
            m_ok = m_stream.read(buffer, chunk) == chunk;
            count -= chunk;
        }
    }
    // One pixel of the given depth as 0xAARRGGBB.
    uint32_t pixel(uint8_t depth) {
        uint8_t bytes[4] = {};
        const size_t size = depth / 8u;
        m_ok = m_ok && m_stream.read(bytes, size) == size;
        if (depth == 16) {
            const uint32_t value = bytes[0] | (bytes[1] << 8);
            if (value == 0) return 0;  // a zero 5-5-5 pixel is transparent black
            const uint32_t red = ((value >> 10) & 0x1F) << 3;
            const uint32_t green = ((value >> 5) & 0x1F) << 3;
            const uint32_t blue = (value & 0x1F) << 3;
            return 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
        const uint32_t alpha = depth == 32 ? bytes[3] : 0xFF;
        return (alpha << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[0];
    }

private:
    GP::Stream& m_stream;
    bool m_ok = true;
};

Header readHeader(Reader& reader) {
    Header header;
    header.idLength = reader.byte();
    header.colourMapType = reader.byte();
    header.imageType = reader.byte();
    header.colourMapFirst = reader.word();
    header.colourMapLength = reader.word();
    header.colourMapEntryBits = reader.byte();
    header.originX = reader.word();
    header.originY = reader.word();
    header.width = reader.word();
    header.height = reader.word();
    header.pixelDepth = reader.byte();
    header.descriptor = reader.byte();
    return header;
}

bool readPixels(Reader& reader, const Header& header, uint32_t* pixels, size_t count) {
    if (header.imageType == kUncompressedTrueColour) {
        for (size_t i = 0; i < count && reader.ok(); ++i) pixels[i] = reader.pixel(header.pixelDepth);
        return reader.ok();
    }
    // Run-length packets: a header byte with the high bit set repeats one pixel (low bits + 1)
    // times, otherwise (low bits + 1) literal pixels follow. Packets may run across rows but not
    // past the last pixel.
    size_t filled = 0;
    while (filled < count && reader.ok()) {
        const uint8_t packet = reader.byte();
        const size_t length = std::min<size_t>((packet & 0x7F) + 1u, count - filled);
        if (packet & 0x80) {
            const uint32_t value = reader.pixel(header.pixelDepth);
            std::fill(pixels + filled, pixels + filled + length, value);
        } else {
            for (size_t i = 0; i < length; ++i) pixels[filled + i] = reader.pixel(header.pixelDepth);
        }
        filled += length;
    }
    return reader.ok();
}

// Whether the rest of the stream can hold the pixels at all: a file cut short fails before a
// picture of the size its header claims is allocated. Streams that cannot tell their size pass.
bool enoughBytesLeft(GP::Stream& stream, const Header& header, size_t count) {
    GP::IStorage* storage = stream.storage();
    const int64_t position = storage->tell64();
    storage->seek64(0, GP::IStorage::eFromEnd);
    const int64_t end = storage->tell64();
    storage->seek64(position, GP::IStorage::eFromStart);
    if (position < 0 || end < position) return true;
    const uint64_t pixelSize = header.pixelDepth / 8u;
    // A run-length packet holds at most 128 pixels in one header byte and one pixel.
    const uint64_t needed =
        header.imageType == kUncompressedTrueColour ? count * pixelSize : (count + 127) / 128 * (1 + pixelSize);
    return static_cast<uint64_t>(end - position) >= needed;
}

}  // namespace

bool TgaDecoder::decode(GP::Stream& stream, Picture& picture, bool detectAlpha) {
    Reader reader(stream);
    const Header header = readHeader(reader);
    if (!reader.ok()) return false;
    if (header.imageType != kUncompressedTrueColour && header.imageType != kRunLengthTrueColour) return false;
    if (header.pixelDepth != 16 && header.pixelDepth != 24 && header.pixelDepth != 32) return false;
    if (header.width == 0 || header.height == 0 ||
        static_cast<int64_t>(header.width) * header.height > Picture::kMaxDecodedPixels) {
        return false;
    }
    reader.skip(header.idLength);
    if (header.colourMapType != 0) {
        reader.skip(static_cast<uint32_t>(header.colourMapLength) * ((header.colourMapEntryBits + 7u) / 8u));
    }
    const size_t count = static_cast<size_t>(header.width) * header.height;
    if (!reader.ok() || !enoughBytesLeft(stream, header, count) ||
        !picture.allocate(header.width, header.height, true)) {
        return false;
    }
    if (!readPixels(reader, header, picture.pixels(), count)) return false;
    if (!(header.descriptor & kTopLeftOrigin)) picture.flipVertically();
    bool translucent = false;
    if (detectAlpha && header.pixelDepth != 24) {
        translucent =
            std::any_of(picture.pixels(), picture.pixels() + count, [](uint32_t pixel) { return pixel < 0xFF000000u; });
    }
    picture.setHasAlpha(translucent);
    return true;
}

}  // namespace Orv::UIA
