/*
 * Feeds encoded pictures through Picture::load and checks size, pixels and the has-alpha flag, or
 * that the load is refused. The fixtures come from EncodedPictures, so each expected pixel can be
 * worked out from the builder's arguments. Lossless formats are compared exactly and JPEG within a
 * small tolerance. The damaged files start as valid ones that are then cut or altered at a chosen
 * offset, so the offsets depend on the layout the builders produce.
 */
#include "EncodedPictures.h"

#include "uia/picture/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace Orv::UIA {
namespace {

using namespace EncodedPictures;

// The stream only borrows the bytes and ends with this call, while the tests read pixels
// afterwards, so the picture must not depend on either once it is loaded.
bool loadBytes(Picture& picture, const Bytes& bytes, bool detectAlpha = true) {
    BytesStream stream(bytes);
    return picture.load(stream.stream(), detectAlpha);
}

// Compares all four bytes, alpha included, each on its own: 0xFF3070C0 and 0xFF3170BE differ by 1
// and 2 and pass a tolerance of 3.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

TEST(PngDecoding, PaletteWithTransparencyGivesAlpha) {
    // Row 0 uses the palette entries 0, 1, 2, 0 and row 1 the entries 1, 2, 0, 1. Two alphas for
    // three entries leave the last one to the PNG default.
    const Bytes png = palettePng(4, 2, 3, {0, 128});
    Picture picture;
    ASSERT_TRUE(loadBytes(picture, png));
    EXPECT_EQ(picture.width(), 4);
    EXPECT_EQ(picture.height(), 2);
    EXPECT_TRUE(picture.hasAlpha());
    EXPECT_EQ(picture.pixelAt(0, 0), 0x000000FFu);  // entry 0: fully transparent
    EXPECT_EQ(picture.pixelAt(1, 0), 0x802800D7u);  // entry 1: alpha 128, red 40, blue 215
    EXPECT_EQ(picture.pixelAt(2, 0), 0xFF5000AFu);  // entry 2: no tRNS entry, opaque
    EXPECT_EQ(picture.pixelAt(0, 1), 0x802800D7u);

    // The same bytes with detection off: the flag stays false although the file has translucent
    // pixels.
    Picture undetected;
    ASSERT_TRUE(loadBytes(undetected, png, false));
    EXPECT_FALSE(undetected.hasAlpha());
}

// The file has an alpha channel, but its values are all 255. The flag must follow the values and
// not the mere presence of the channel.
TEST(PngDecoding, OpaqueRgbaHasNoAlpha) {
    Picture picture;
    ASSERT_TRUE(loadBytes(picture, rgbaPng(2, 1, {0xFF102030, 0xFFFFFFFF})));
    EXPECT_FALSE(picture.hasAlpha());
    EXPECT_EQ(picture.pixelAt(0, 0), 0xFF102030u);
}

TEST(PngDecoding, LoadsFromTheStreamsCurrentPosition) {
    // Four bytes that are no picture come first, so a loader that went back to the start of the
    // stream would not find the PNG signature.
    Bytes bytes = {'j', 'u', 'n', 'k'};
    const Bytes png = rgbaPng(1, 1, {0x80406080});
    bytes.insert(bytes.end(), png.begin(), png.end());
    BytesStream stream(bytes);
    stream.storage().seek64(4, GP::IStorage::eFromStart);
    Picture picture;
    ASSERT_TRUE(picture.load(stream.stream()));
    EXPECT_EQ(picture.pixelAt(0, 0), 0x80406080u);
}

TEST(TgaDecoding, BottomLeftOriginIsFlippedToTopRowFirst) {
    // Top row blue, green; bottom row red, white. The bottom-left file stores red first, so a
    // decoder that ignored the origin would return red at (0, 0).
    const std::vector<uint32_t> pixels = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    for (bool topLeft : {false, true}) {
        SCOPED_TRACE(topLeft ? "top-left" : "bottom-left");
        Picture picture;
        ASSERT_TRUE(loadBytes(picture, tga(2, 24, 2, 2, pixels, topLeft)));
        EXPECT_EQ(picture.pixelAt(0, 0), 0xFF0000FFu);
        EXPECT_EQ(picture.pixelAt(1, 1), 0xFFFFFFFFu);
        EXPECT_FALSE(picture.hasAlpha());
    }
}

// Every depth and both image types, with has-alpha as the decoder detects it.
struct TgaCase {
    const char* name;
    int imageType;
    int depth;
    // Six pixels for a 3 x 2 picture, top row first, although the file is written bottom row
    // first.
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> expected;
    bool expectedAlpha;
};

void PrintTo(const TgaCase& c, std::ostream* out) { *out << c.name; }

class TgaKinds : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaKinds, DecodeToTheirPixels) {
    const TgaCase& c = GetParam();
    Picture picture;
    ASSERT_TRUE(loadBytes(picture, tga(c.imageType, c.depth, 3, 2, c.pixels, false)));
    for (size_t i = 0; i < c.expected.size(); ++i) {
        // Index 4 is column 1 of row 1.
        EXPECT_EQ(picture.pixelAt(static_cast<int32_t>(i % 3), static_cast<int32_t>(i / 3)), c.expected[i])
            << "pixel " << i;
    }
    EXPECT_EQ(picture.hasAlpha(), c.expectedAlpha);
}

// Stored bottom row first this reads green, blue, blue, red, red, red, so the run-length files
// contain a raw packet as well as runs of two and three.
const std::vector<uint32_t> kSixPixels = {0x80FF0000, 0x80FF0000, 0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF};

// The 24-bit case loses the source alpha 0x80 and comes back as 0xFF with no alpha flag. In the
// 16-bit case 255 becomes 31 and returns as 248 (F8), while 128 becomes 16 and returns unchanged;
// non-zero pixels come back opaque although their top bit is clear in the file.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TgaKinds,
    testing::Values(TgaCase{"Uncompressed32", 2, 32, kSixPixels, kSixPixels, true},
                    TgaCase{"RunLength32", 10, 32, kSixPixels, kSixPixels, true},
                    TgaCase{"RunLength24",
                            10,
                            24,
                            kSixPixels,
                            {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF},
                            false},
                    // 5-5-5 channels come back shifted left by 3; a zero pixel is transparent black.
                    TgaCase{"Uncompressed16WithZeroPixel",
                            2,
                            16,
                            {0x00000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF808080},
                            {0x00000000, 0xFFF80000, 0xFF00F800, 0xFF0000F8, 0xFFF8F8F8, 0xFF808080},
                            true}));

TEST(JpegDecoding, FlatColoursOfEveryColourSpace) {
    struct Case {
        const char* name;
        JpegKind kind;
        uint32_t colour;
        uint32_t expected;
    };
    // The CMYK samples are stored inverted, so the decoder has to turn them back first; taken as
    // they stand, FF 00 00 FF would mean full black ink and not red.
    const Case cases[] = {
        {"Grey", JpegKind::Grey, 0x80, 0xFF808080},
        {"YCbCr", JpegKind::YCbCr, 0x3070C0, 0xFF3070C0},
        {"RgbWithoutProfile", JpegKind::Rgb, 0x3070C0, 0xFF3070C0},
        // C 0, M 255, Y 255, K 0 is red; without a profile the plain subtractive formula applies.
        {"AdobeCmykWithoutProfile", JpegKind::AdobeCmyk, 0x00FFFF00, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        ASSERT_TRUE(loadBytes(picture, flatJpeg(c.kind, 16, 8, c.colour)));
        EXPECT_EQ(picture.width(), 16);
        EXPECT_EQ(picture.height(), 8);
        EXPECT_FALSE(picture.hasAlpha());
        // JPEG rounds in its colour conversion and quantisation, so even a flat colour may come
        // back a few steps off.
        EXPECT_TRUE(near(picture.pixelAt(5, 5), c.expected, 3)) << std::hex << picture.pixelAt(5, 5);
    }
}

TEST(JpegDecoding, EmbeddedProfileIsAppliedWhenItFitsAndRefusedWhenNot) {
    Picture rgb;
    ASSERT_TRUE(loadBytes(rgb, flatJpeg(JpegKind::Rgb, 8, 8, 0x3070C0, sRgbProfile())));
    // sRGB to sRGB leaves the colour as it was, within rounding.
    EXPECT_TRUE(near(rgb.pixelAt(3, 3), 0xFF3070C0, 3)) << std::hex << rgb.pixelAt(3, 3);

    // An RGB profile in a CMYK picture does not describe its colours: the load fails.
    Picture cmyk;
    EXPECT_FALSE(loadBytes(cmyk, flatJpeg(JpegKind::AdobeCmyk, 8, 8, 0x00FFFF00, sRgbProfile())));
}

// Damaged files of each format fail cleanly (and under the sanitizers, without a report).
struct DamageCase {
    const char* name;
    // A function and not ready bytes, so the file is built when its test runs.
    std::function<Bytes()> make;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class DamagedFiles : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFiles, FailToLoad) {
    Picture picture;
    EXPECT_FALSE(loadBytes(picture, GetParam().make()));
}

// Works on its own copy. Keep must not exceed the size, because resize would then append zeros
// instead of cutting.
Bytes cut(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// XOR with a non-zero value changes every byte in the half-open range from..to; a range beyond the
// end stops at the last byte.
Bytes flipped(Bytes bytes, size_t from, size_t to) {
    for (size_t i = from; i < to && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
    return bytes;
}

Bytes bigPng() {
    std::vector<uint32_t> pixels(64 * 64);
    // The multiplier spreads neighbouring indices over the colours, so the picture is not flat:
    // pixel 0 is 0xFF000000 and pixel 1 is 0xFF9E3779. The OR keeps every pixel opaque.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    return rgbaPng(64, 64, pixels);
}

// The PNG header chunk's data starts at byte 16, after 8 bytes of signature and 8 of length and
// type, so flipping 16 to 24 hits width and height, and a cut at 20 ends between them. Byte 60
// lies inside the first image data chunk. For the TGA files 18 is the header size: 30 further
// bytes hold seven whole pixels and half of another, and 3 bytes hold the run header and two of
// its four colour bytes.
INSTANTIATE_TEST_SUITE_P(
    Formats, DamagedFiles,
    testing::Values(
        DamageCase{"Empty", [] { return Bytes{}; }},
        DamageCase{"PngCutInsideTheImageData", [] { return cut(bigPng(), bigPng().size() / 2); }},
        DamageCase{"PngCutInsideTheHeader", [] { return cut(bigPng(), 20); }},
        // The bytes after the IHDR chunk: the chunk checksum no longer matches.
        DamageCase{"PngWithCorruptedHeaderChunk", [] { return flipped(bigPng(), 16, 24); }},
        DamageCase{"PngWithCorruptedImageData", [] { return flipped(bigPng(), 60, 400); }},
        DamageCase{"JpegCutInsideTheScan",
                   [] {
                       const Bytes jpeg = flatJpeg(JpegKind::YCbCr, 64, 64, 0x336699);
                       // The cut takes the end-of-image marker and the bytes in front of it.
                       return cut(jpeg, jpeg.size() - 40);
                   }},
        DamageCase{"JpegCutInsideTheHeader", [] { return cut(flatJpeg(JpegKind::Grey, 16, 16, 0x80), 30); }},
        // Damaging the frame header (after the quantisation tables) makes it unreadable.
        DamageCase{"JpegWithCorruptedFrameHeader",
                   [] {
                       Bytes jpeg = flatJpeg(JpegKind::Grey, 16, 16, 0x80);
                       // The search starts behind the two-byte start marker and stops at the first
                       // baseline frame header, FF C0. From there the marker and length take 2
                       // bytes each, the precision 1, height and width 2 each, which puts the
                       // component count at offset 9.
                       for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
                           if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
                               jpeg[i + 9] = 0;  // zero components
                               break;
                           }
                       }
                       return jpeg;
                   }},
        DamageCase{"TgaCutInsidePixels",
                   [] { return cut(tga(2, 32, 4, 4, std::vector<uint32_t>(16, 0xFF123456), true), 18 + 30); }},
        DamageCase{"TgaRunLengthCutInsideAPacket",
                   [] { return cut(tga(10, 32, 4, 4, std::vector<uint32_t>(16, 0x80FF0000), true), 18 + 3); }},
        DamageCase{"TgaWithZeroWidth", [] { return tga(2, 32, 0, 4, {}, true); }},
        DamageCase{"TgaOfAColourMappedType",
                   [] {
                       Bytes bytes = tga(2, 24, 1, 1, {0xFF000000}, true);
                       // Offset 2 is the image type; the rest of the file stays a valid one-pixel
                       // picture.
                       bytes[2] = 1;
                       return bytes;
                   }},
        DamageCase{"TgaWithEightBitDepth", [] {
                       Bytes bytes = tga(2, 24, 1, 1, {0xFF000000}, true);
                       // Offset 16 is the depth; the three pixel bytes behind the header stay as
                       // they were.
                       bytes[16] = 8;
                       return bytes;
                   }}));

TEST(PictureLoading, RefusesPicturesBeyondTheDecodingLimit) {
    // A valid header that claims 20000 x 20000 pixels, more than a decoder accepts.
    const Bytes huge = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x4E, 0x20, 0x4E, 24, 0x20};
    Picture picture;
    EXPECT_FALSE(loadBytes(picture, huge));
    // The refusal must also leave the picture without an allocation of the claimed size.
    EXPECT_TRUE(picture.isEmpty());
}

}  // namespace
}  // namespace Orv::UIA
