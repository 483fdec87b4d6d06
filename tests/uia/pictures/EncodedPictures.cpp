/*
 * Builds small PNG, JPEG, TGA and ICC files in memory from plain numbers, so the bytes of a
 * picture follow from the arguments alone. The two PNG builders first lay out sample rows and then
 * share one libpng writer whose callback appends to a vector. The JPEG builder repeats a single
 * prepared scanline and copies libjpeg's output buffer, while the TGA builder writes the header
 * and packets by hand. The builders keep no state between calls. Pixel lists hold 0xAARRGGBB
 * values, and the caller must supply at least width * height of them.
 */
#include "EncodedPictures.h"

#include <lcms2.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace Orv::UIA::EncodedPictures {

namespace {

// libpng hands over its output piece by piece; the io pointer is the vector that writePng
// registered, so each piece lands behind the last one.
void appendToBytes(png_structp png, png_bytep data, size_t length) {
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng must not regain control after its error handler, so the message leaves as an exception
// and writePng needs no setjmp.
[[noreturn]] void pngFailed(png_structp, png_const_charp message) { throw std::runtime_error(message); }

// Writes a PNG whose rows the caller has already laid out in the PNG's own sample format.
Bytes writePng(int width, int height, int colourType, const std::vector<std::vector<uint8_t>>& rows,
               const std::vector<png_color>& palette, const std::vector<uint8_t>& alphas) {
    Bytes bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, appendToBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette and alphas have to be set before png_write_info, which writes them out ahead of the
    // image data. An RGBA picture passes both empty and gets neither chunk.
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // The list may be shorter than the palette: PNG treats the entries beyond it as opaque.
    if (!alphas.empty()) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    png_write_info(png, info);
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace

Bytes palettePng(int width, int height, int entries, const std::vector<uint8_t>& alphas) {
    std::vector<png_color> palette;
    for (int i = 0; i < entries; ++i) {
        // Seven entries fit without wrapping: entry 6 is red 240, blue 15. Entry 7 would wrap to
        // red 24, blue 231.
        palette.push_back({static_cast<png_byte>(i * 40), 0, static_cast<png_byte>(255 - i * 40)});
    }
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) rows[static_cast<size_t>(y)].push_back(static_cast<uint8_t>((x + y) % entries));
    }
    return writePng(width, height, PNG_COLOR_TYPE_PALETTE, rows, palette, alphas);
}

Bytes rgbaPng(int width, int height, const std::vector<uint32_t>& pixels) {
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y * width + x)];
            // PNG stores the samples as red, green, blue, alpha, so 0x80406080 becomes the bytes
            // 40 60 80 80.
            rows[static_cast<size_t>(y)].insert(rows[static_cast<size_t>(y)].end(),
                                                {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                                                 static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 24)});
        }
    }
    return writePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rows, {}, {});
}

Bytes flatJpeg(JpegKind kind, int width, int height, uint32_t colour, const Bytes& iccProfile) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and enlarges this buffer itself; ownership passes to the caller, hence the
    // free at the end.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    std::vector<uint8_t> line;
    switch (kind) {
    case JpegKind::Grey:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        line.assign(static_cast<size_t>(width), static_cast<uint8_t>(colour));
        break;
    case JpegKind::YCbCr:
    case JpegKind::Rgb:
        // Both kinds feed RGB samples; they differ only in the colour space stored in the file,
        // which is chosen after the defaults are set.
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        for (int x = 0; x < width; ++x) {
            line.insert(line.end(), {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                                     static_cast<uint8_t>(colour)});
        }
        break;
    case JpegKind::AdobeCmyk:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        // Adobe applications store inverted inks; libjpeg writes the Adobe marker for CMYK.
        for (int x = 0; x < width; ++x) {
            // For 0x00FFFF00 (C 0, M 255, Y 255, K 0) the stored samples are FF 00 00 FF.
            line.insert(line.end(),
                        {static_cast<uint8_t>(255 - (colour >> 24)), static_cast<uint8_t>(255 - (colour >> 16)),
                         static_cast<uint8_t>(255 - (colour >> 8)), static_cast<uint8_t>(255 - colour)});
        }
        break;
    }
    // The defaults depend on in_color_space, so this follows the switch. They turn RGB input into
    // a YCbCr file, which is why the Rgb kind overrides the colour space afterwards and not
    // before.
    jpeg_set_defaults(&info);
    if (kind == JpegKind::Rgb) jpeg_set_colorspace(&info, JCS_RGB);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (!iccProfile.empty()) {
        // The profile goes into marker segments, which libjpeg accepts only after the start of
        // compression and before the first scanline.
        jpeg_write_icc_profile(&info, iccProfile.data(), static_cast<unsigned int>(iccProfile.size()));
    }
    JSAMPROW row = line.data();
    for (int y = 0; y < height; ++y) jpeg_write_scanlines(&info, &row, 1);
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only once jpeg_finish_compress has flushed the output, and the
    // copy must precede the free.
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

Bytes sRgbProfile() {
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // With no buffer the call only reports the needed size; the second call fills a vector of that
    // size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

Bytes tga(int imageType, int depth, int width, int height, const std::vector<uint32_t>& pixels, bool topLeftOrigin) {
    // The 18-byte header: type at offset 2, width and height as little-endian pairs at 12 and 14,
    // depth at 16, origin flag at 17. A width of 300 gives 2C 01.
    Bytes bytes = {0,
                   0,
                   static_cast<uint8_t>(imageType),
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   static_cast<uint8_t>(width),
                   static_cast<uint8_t>(width >> 8),
                   static_cast<uint8_t>(height),
                   static_cast<uint8_t>(height >> 8),
                   static_cast<uint8_t>(depth),
                   static_cast<uint8_t>(topLeftOrigin ? 0x20 : 0)};
    auto pixelBytes = [&](uint32_t pixel) {
        Bytes out;
        if (depth == 16) {
            // Each channel keeps its top five bits, so 0xFFFF0000 becomes 0x7C00, stored as 00 7C.
            // Alpha 0 stores zero whatever the colour, and the top bit is never set.
            const uint32_t value = pixel >> 24 == 0 ? 0
                                                    : (((pixel >> 19) & 0x1F) << 10) | (((pixel >> 11) & 0x1F) << 5) |
                                                          ((pixel >> 3) & 0x1F);
            out = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        } else {
            out = {static_cast<uint8_t>(pixel), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel >> 16)};
            if (depth == 32) out.push_back(static_cast<uint8_t>(pixel >> 24));
        }
        return out;
    };
    std::vector<uint32_t> stored;
    for (int y = 0; y < height; ++y) {
        // With a bottom-left origin the last picture row is stored first: for height 2, y 0 takes
        // source row 1.
        const int source = topLeftOrigin ? y : height - 1 - y;
        stored.insert(stored.end(), pixels.begin() + source * width, pixels.begin() + (source + 1) * width);
    }
    for (size_t i = 0; i < stored.size();) {
        if (imageType == 2) {
            const Bytes one = pixelBytes(stored[i++]);
            bytes.insert(bytes.end(), one.begin(), one.end());
            continue;
        }
        // Runs are sought in the joined rows and may cross a row end: 16 equal pixels of a 4 x 4
        // picture form one packet. The limit is 128 because the packet's seven count bits hold the
        // length minus one.
        size_t run = 1;
        while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i]) ++run;
        if (run > 1) {
            // The high bit marks a run packet; three equal pixels give 0x82 and then the colour
            // once.
            bytes.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            const Bytes one = pixelBytes(stored[i]);
            bytes.insert(bytes.end(), one.begin(), one.end());
        } else {
            // A lone pixel becomes a raw packet of count one, so neighbouring unequal pixels each
            // get their own header byte.
            bytes.push_back(0);
            const Bytes one = pixelBytes(stored[i]);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        i += run;
    }
    return bytes;
}

}  // namespace Orv::UIA::EncodedPictures
