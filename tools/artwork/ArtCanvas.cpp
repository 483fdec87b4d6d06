/*
 * Samples distance fields into a buffer of floating-point pixels and saves that buffer through
 * libpng. Each fill() asks the paint for one colour per row and the shape for one distance per
 * pixel, then blends over what is already there, so the order of the calls decides what lies on
 * top. writePng() only reads the buffer.
 */
#include "tools/artwork/ArtCanvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Orv::Artwork {

Colour Paint::at(float y) const {
    // Solid paints have an empty band, 0 to 0, and end here; this also keeps the division below
    // from dividing by zero.
    if (to <= from) return top;
    // Outside the band the end colours simply continue. For a band from 2 to 6, y = 3 gives t =
    // 0.25.
    const float t = std::clamp((y - from) / (to - from), 0.0f, 1.0f);
    return {top.red + (bottom.red - top.red) * t, top.green + (bottom.green - top.green) * t,
            top.blue + (bottom.blue - top.blue) * t, top.alpha + (bottom.alpha - top.alpha) * t};
}

ArtCanvas::ArtCanvas(int width, int height, int scale)
    : m_pixelWidth(width * scale),
      m_pixelHeight(height * scale),
      m_scale(scale),
      m_pixels(static_cast<size_t>(m_pixelWidth) * static_cast<size_t>(m_pixelHeight)) {}

void ArtCanvas::fill(const Shape& shape, const Paint& paint, float softness) {
    const float unitsPerPixel = 1.0f / static_cast<float>(m_scale);
    for (int py = 0; py < m_pixelHeight; ++py) {
        // Samples at the pixel's centre: at scale 2 the first two rows lie at 0.25 and 0.75 units.
        // Subtracting the offset moves the drawing the other way, so with an offset of 51 row 51
        // at scale 1 samples y = 0.5.
        const float y = (static_cast<float>(py) + 0.5f) * unitsPerPixel - m_offsetY;
        const Colour colour = paint.at(y);
        for (int px = 0; px < m_pixelWidth; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) * unitsPerPixel - m_offsetX;
            const float distance = shape(x, y);
            float coverage;
            if (softness > 0.0f) {
                // The blur reaches `softness` units to either side of the outline: with 2,
                // distances of -2, 0 and 2 give 1, 0.5 and 0. The curve below flattens both ends
                // so that no edge shows.
                const float t = std::clamp(0.5f - distance / (2.0f * softness), 0.0f, 1.0f);
                coverage = t * t * (3.0f - 2.0f * t);
            } else {
                // One pixel of ramp across the outline, whatever the scale.
                coverage = std::clamp(0.5f - distance * static_cast<float>(m_scale), 0.0f, 1.0f);
            }
            if (coverage <= 0.0f) continue;
            const float alpha = colour.alpha * coverage;
            Premultiplied& pixel =
                m_pixels[static_cast<size_t>(py) * static_cast<size_t>(m_pixelWidth) + static_cast<size_t>(px)];
            pixel.red = colour.red * alpha + pixel.red * (1.0f - alpha);
            pixel.green = colour.green * alpha + pixel.green * (1.0f - alpha);
            pixel.blue = colour.blue * alpha + pixel.blue * (1.0f - alpha);
            pixel.alpha = alpha + pixel.alpha * (1.0f - alpha);
        }
    }
}

bool ArtCanvas::writePng(const std::filesystem::path& file) const {
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_pixelWidth), static_cast<png_uint_32>(m_pixelHeight), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(m_pixelWidth) * 4);
    auto byte = [](float value) { return static_cast<png_byte>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    for (int y = 0; y < m_pixelHeight; ++y) {
        for (int x = 0; x < m_pixelWidth; ++x) {
            const Premultiplied& pixel =
                m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_pixelWidth) + static_cast<size_t>(x)];
            // An alpha that rounds to 0 is written as plain zeros, which also keeps a zero alpha
            // out of the divisions below.
            const png_byte alpha = byte(pixel.alpha);
            png_byte* out4 = &row[static_cast<size_t>(x) * 4];
            if (alpha == 0) {
                out4[0] = out4[1] = out4[2] = out4[3] = 0;
                continue;
            }
            // PNG wants straight colours, so the premultiplication is undone with the exact alpha,
            // not the rounded byte: red 0.25 at alpha 0.5 becomes 0.5, written as 128.
            out4[0] = byte(pixel.red / pixel.alpha);
            out4[1] = byte(pixel.green / pixel.alpha);
            out4[2] = byte(pixel.blue / pixel.alpha);
            out4[3] = alpha;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show up only here.
    return std::fclose(out) == 0;
}

}  // namespace Orv::Artwork
