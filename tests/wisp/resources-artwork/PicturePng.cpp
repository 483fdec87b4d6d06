/*
 * Encodes a picture through libpng into a file opened for binary writing, and returns false when
 * the file can't be opened, libpng reports an error or the final close fails.
 */
#include "PicturePng.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace Orv::Wisp::PicturePng {

bool write(const UIA::Picture& picture, const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler set, libpng reports a failure in a later call by jumping back here, so
    // one cleanup path serves them all; whatever was already written stays on disk.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The picture's memory order is B, G, R, A; libpng swaps it back to RGBA.
    png_set_bgr(png);
    for (int32_t y = 0; y < picture.height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(picture.row(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may show up only here.
    return std::fclose(out) == 0;
}

}  // namespace Orv::Wisp::PicturePng
