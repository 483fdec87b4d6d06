#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace Orv::Artwork {

// A colour with straight alpha, every channel 0 to 1.
struct Colour {
    float red = 0, green = 0, blue = 0, alpha = 1;

    static Colour rgb(int red, int green, int blue, float alpha = 1.0f) {
        return {red / 255.0f, green / 255.0f, blue / 255.0f, alpha};
    }
    Colour withAlpha(float newAlpha) const { return {red, green, blue, newAlpha}; }
};

// A flat colour, or a vertical gradient between two colours over a band of artwork units.
struct Paint {
    Colour top;
    Colour bottom;
    float from = 0, to = 0;

    static Paint solid(Colour colour) { return {colour, colour, 0, 0}; }
    static Paint vertical(Colour top, Colour bottom, float from, float to) { return {top, bottom, from, to}; }
    Colour at(float y) const;
};

// A shape as a signed distance field: the distance from a point to the shape's outline in artwork
// units, negative inside.
using Shape = std::function<float(float x, float y)>;

// A picture drawn in artwork units (the size at scale 1) and rendered at a whole scale, so the
// "@2x" variant of every picture is the same drawing with twice the pixels. Edges are
// anti-aliased from the distance fields; colours are blended in premultiplied floating point and
// written as 8-bit straight-alpha PNG.
class ArtCanvas {
public:
    ArtCanvas(int width, int height, int scale);

    // Later drawing is shifted by (dx, dy) artwork units; frames of a strip use it.
    void setOffset(float dx, float dy) {
        m_offsetX = dx;
        m_offsetY = dy;
    }
    // Fills the shape. A softness above 0 blurs the edge over that many units (shadows, glows).
    void fill(const Shape& shape, const Paint& paint, float softness = 0.0f);

    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    bool writePng(const std::filesystem::path& file) const;

private:
    struct Premultiplied {
        float red = 0, green = 0, blue = 0, alpha = 0;
    };

    int m_pixelWidth;
    int m_pixelHeight;
    int m_scale;
    float m_offsetX = 0, m_offsetY = 0;
    std::vector<Premultiplied> m_pixels;
};

}  // namespace Orv::Artwork
