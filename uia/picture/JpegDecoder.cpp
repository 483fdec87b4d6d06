#include "uia/picture/JpegDecoder.h"

#include "uia/picture/Picture.h"

#include <lcms2.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>

namespace Orv::UIA {

namespace {

constexpr size_t kSourceBlockSize = 512;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

struct SourceManager {
    jpeg_source_mgr base;
    GP::Stream* stream;
    JOCTET block[kSourceBlockSize];
};

// Everything the decode touches after setjmp lives here, outside the function that calls setjmp,
// so its values are still valid after a long jump.
struct DecodeState {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    SourceManager source{};
    bool created = false;
    JOCTET* iccProfile = nullptr;
    unsigned int iccLength = 0;
    cmsHPROFILE embeddedProfile = nullptr;
    cmsHPROFILE sRgbProfile = nullptr;
    cmsHTRANSFORM transform = nullptr;

    ~DecodeState() {
        if (transform) cmsDeleteTransform(transform);
        if (embeddedProfile) cmsCloseProfile(embeddedProfile);
        if (sRgbProfile) cmsCloseProfile(sRgbProfile);
        std::free(iccProfile);
        if (created) jpeg_destroy_decompress(&info);
    }
};

[[noreturn]] void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

// Warnings (recoverable data faults) are not printed; the decoder goes on as libjpeg allows.
void onMessage(j_common_ptr, int) {}

// The whole file is in memory before decoding starts: nothing to open or close.
void initSource(j_decompress_ptr) {}

boolean fillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    const size_t count = source->stream->read(source->block, kSourceBlockSize);
    if (count == 0) {
        // A picture cut short fails instead of being completed with grey rows.
        info->err->msg_code = JERR_INPUT_EOF;
        info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    }
    source->base.next_input_byte = source->block;
    source->base.bytes_in_buffer = count;
    return TRUE;
}

void skipInputData(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<SourceManager*>(info->src);
    while (count > static_cast<long>(source->base.bytes_in_buffer)) {
        count -= static_cast<long>(source->base.bytes_in_buffer);
        fillInputBuffer(info);
    }
    if (count > 0) {
        source->base.next_input_byte += count;
        source->base.bytes_in_buffer -= static_cast<size_t>(count);
    }
}

// See initSource: the memory stays with its owner.
void termSource(j_decompress_ptr) {}

uint8_t clampByte(int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// CMYK without a profile: the plain subtractive formula, so the picture at least shows its colours
// instead of ink amounts read as red, green and blue. Adobe files store the inks inverted.
void convertCmykWithoutProfile(const JSAMPLE* cmyk, uint32_t* target, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        const int cyan = inverted ? 255 - cmyk[0] : cmyk[0];
        const int magenta = inverted ? 255 - cmyk[1] : cmyk[1];
        const int yellow = inverted ? 255 - cmyk[2] : cmyk[2];
        const int black = inverted ? 255 - cmyk[3] : cmyk[3];
        const uint8_t red = clampByte((255 - cyan) * (255 - black) / 255);
        const uint8_t green = clampByte((255 - magenta) * (255 - black) / 255);
        const uint8_t blue = clampByte((255 - yellow) * (255 - black) / 255);
        target[x] = 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    }
}

// Chooses the output colour space and the LittleCMS transform; false when the picture cannot be
// shown. Leaves state.transform null for CMYK without a profile.
bool prepareColourConversion(DecodeState& state) {
    jpeg_decompress_struct& info = state.info;
    cmsUInt32Number inputFormat = 0;
    cmsColorSpaceSignature profileSpace = cmsSigRgbData;
    bool useProfile = false;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        info.out_color_space = JCS_GRAYSCALE;
        inputFormat = TYPE_GRAY_8;
        break;
    case JCS_YCbCr:
        info.out_color_space = JCS_RGB;
        inputFormat = TYPE_RGB_8;
        break;
    case JCS_RGB:
        info.out_color_space = JCS_RGB;
        inputFormat = TYPE_RGB_8;
        useProfile = true;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info.out_color_space = JCS_CMYK;
        inputFormat = info.saw_Adobe_marker ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
        profileSpace = cmsSigCmykData;
        useProfile = true;
        break;
    default: return false;
    }
    if (useProfile && jpeg_read_icc_profile(&info, &state.iccProfile, &state.iccLength)) {
        state.embeddedProfile = cmsOpenProfileFromMem(state.iccProfile, state.iccLength);
        if (!state.embeddedProfile || cmsGetColorSpace(state.embeddedProfile) != profileSpace) return false;
        state.sRgbProfile = cmsCreate_sRGBProfile();
        state.transform = cmsCreateTransform(state.embeddedProfile, inputFormat, state.sRgbProfile, TYPE_BGRA_8,
                                             INTENT_PERCEPTUAL, 0);
        return state.transform != nullptr;
    }
    if (info.out_color_space == JCS_CMYK) return true;
    state.transform =
        cmsCreateTransform(nullptr, inputFormat, nullptr, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_NULLTRANSFORM);
    return state.transform != nullptr;
}

bool readImage(DecodeState& state, GP::Stream& stream, Picture& picture) {
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.error.base);
    state.error.base.error_exit = onError;
    state.error.base.emit_message = onMessage;
    if (setjmp(state.error.jump)) return false;
    jpeg_create_decompress(&info);
    state.created = true;
    state.source.stream = &stream;
    state.source.base.init_source = initSource;
    state.source.base.fill_input_buffer = fillInputBuffer;
    state.source.base.skip_input_data = skipInputData;
    state.source.base.resync_to_restart = jpeg_resync_to_restart;
    state.source.base.term_source = termSource;
    info.src = &state.source.base;
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (static_cast<int64_t>(info.image_width) * info.image_height > Picture::kMaxDecodedPixels) return false;
    if (!prepareColourConversion(state)) return false;
    jpeg_start_decompress(&info);
    if (!picture.allocate(static_cast<int32_t>(info.output_width), static_cast<int32_t>(info.output_height), true)) {
        return false;
    }
    const bool inverted = info.saw_Adobe_marker;
    JSAMPARRAY line = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
    while (info.output_scanline < info.output_height) {
        uint32_t* target = picture.row(static_cast<int32_t>(info.output_scanline));
        if (jpeg_read_scanlines(&info, line, 1) != 1) return false;
        if (state.transform) {
            // The transform writes colour only; the alpha bytes keep the 0xFF put there first.
            std::fill(target, target + info.output_width, 0xFFFFFFFFu);
            cmsDoTransform(state.transform, line[0], target, info.output_width);
        } else {
            convertCmykWithoutProfile(line[0], target, info.output_width, inverted);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool JpegDecoder::decode(GP::Stream& stream, Picture& picture) {
    auto state = std::make_unique<DecodeState>();
    if (!readImage(*state, stream, picture)) return false;
    picture.setHasAlpha(false);
    return true;
}

}  // namespace Orv::UIA
