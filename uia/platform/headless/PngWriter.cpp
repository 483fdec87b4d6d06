#include "uia/platform/headless/PngWriter.h"

#include "gp/storage/UninheritedFile.h"
#include "uia/picture/Picture.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace Orv::UIA {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool PngWriter::save(const Picture& picture, const std::string& path) {
    if (picture.isEmpty()) return false;
    std::unique_ptr<std::FILE, FileCloser> file(GP::openUninheritedFile(path, "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The rows are converted before libpng may jump out of this function on an error, so that no
    // object with a destructor lives between setjmp and the writing calls.
    std::vector<uint8_t> bytes(static_cast<size_t>(picture.width()) * picture.height() * 4);
    std::vector<png_bytep> rows(static_cast<size_t>(picture.height()));
    for (int32_t y = 0; y < picture.height(); ++y) {
        uint8_t* out = bytes.data() + static_cast<size_t>(y) * picture.width() * 4;
        rows[static_cast<size_t>(y)] = out;
        const uint32_t* in = picture.row(y);
        for (int32_t x = 0; x < picture.width(); ++x) {
            uint32_t pixel = in[x];
            out[x * 4 + 0] = static_cast<uint8_t>(pixel >> 16);
            out[x * 4 + 1] = static_cast<uint8_t>(pixel >> 8);
            out[x * 4 + 2] = static_cast<uint8_t>(pixel);
            out[x * 4 + 3] = static_cast<uint8_t>(pixel >> 24);
        }
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()), static_cast<png_uint_32>(picture.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes reach the file with the close: a full disk shows only there.
    return std::fclose(file.release()) == 0;
}

}  // namespace Orv::UIA
