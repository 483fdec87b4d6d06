#include "uia/picture/PngDecoder.h"

#include "uia/picture/Picture.h"

#include <png.h>

#include <csetjmp>

namespace Orv::UIA {

namespace {

// libpng reports errors by calling this handler, which must not return: it jumps back to the
// setjmp in readImage, which then cleans up and fails.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings (a bad ancillary chunk, say) are not printed: libpng goes on and so does the picture.
void onWarning(png_structp, png_const_charp) {}

void readFromStream(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<GP::Stream*>(png_get_io_ptr(png));
    if (stream->read(data, length) != length) png_error(png, "the stream ended inside the picture");
}

// Everything the decode touches after setjmp lives here, outside the function that calls setjmp,
// so its values are still valid after a long jump.
struct DecodeState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool carriesAlpha = false;
};

bool readImage(DecodeState& state, GP::Stream& stream, Picture& picture) {
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_set_read_fn(state.png, &stream, readFromStream);
    png_set_sig_bytes(state.png, 8);
    png_read_info(state.png, state.info);

    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    if (static_cast<int64_t>(width) * height > Picture::kMaxDecodedPixels) return false;
    const int colourType = png_get_color_type(state.png, state.info);
    const bool hasTransparency = png_get_valid(state.png, state.info, PNG_INFO_tRNS) != 0;
    if (hasTransparency) png_set_tRNS_to_alpha(state.png);
    png_set_strip_16(state.png);
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
        png_set_expand_gray_1_2_4_to_8(state.png);
        png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(state.png);
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: png_set_gray_to_rgb(state.png); break;
    case PNG_COLOR_TYPE_RGB:
        png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(state.png);
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA: png_set_bgr(state.png); break;
    case PNG_COLOR_TYPE_PALETTE:
        png_set_filler(state.png, 0xFF, PNG_FILLER_AFTER);
        png_set_palette_to_rgb(state.png);
        png_set_bgr(state.png);
        break;
    default: return false;
    }
    const int passes = png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    if (png_get_rowbytes(state.png, state.info) != static_cast<size_t>(width) * 4) return false;
    if (!picture.allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), true)) return false;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(state.png, reinterpret_cast<png_bytep>(picture.row(static_cast<int32_t>(y))), nullptr);
        }
    }
    png_read_end(state.png, nullptr);
    // A transparency chunk gives alpha to grey and RGB pictures too, so they are scanned as well.
    state.carriesAlpha =
        hasTransparency || colourType == PNG_COLOR_TYPE_GRAY_ALPHA || colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    return true;
}

bool anyTranslucentPixel(const Picture& picture) {
    const uint32_t* pixel = picture.pixels();
    const uint32_t* const end = pixel + static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height());
    for (; pixel != end; ++pixel) {
        if (*pixel < 0xFF000000u) return true;
    }
    return false;
}

}  // namespace

bool PngDecoder::decode(GP::Stream& stream, Picture& picture, bool detectAlpha) {
    png_byte signature[8];
    if (stream.read(signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, sizeof signature)) {
        return false;
    }
    DecodeState state;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (state.png == nullptr) return false;
    state.info = png_create_info_struct(state.png);
    const bool decoded = state.info != nullptr && readImage(state, stream, picture);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    if (!decoded) return false;
    picture.setHasAlpha(detectAlpha && state.carriesAlpha && !picture.isEmpty() && anyTranslucentPixel(picture));
    return true;
}

}  // namespace Orv::UIA
