/*
 * Fills an already allocated target with a resized copy of the source, by nearest pixel or by
 * bilinear mixing. The sample positions of columns and rows are worked out once into tables, so
 * the pixel loops need only lookups and integer mixing. Table entries stay inside the source,
 * which lets the loops index it without further checks.
 */
#include "uia/picture/PictureScaler.h"

#include "uia/picture/Picture.h"
#include "uia/picture/PixelArithmetic.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orv::UIA {

namespace {

// Where one target column (or row) samples the source: two neighbours and the weight of the second
// in 1/256.
struct Sample {
    int32_t first;
    int32_t second;
    // Runs from 0 to 256 inclusive, since rounding can lift a fraction just under 1 to the full
    // 256.
    uint32_t weight;
};

std::vector<Sample> bilinearSamples(int32_t sourceSize, int32_t targetSize) {
    std::vector<Sample> samples(static_cast<size_t>(targetSize));
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (int32_t i = 0; i < targetSize; ++i) {
        // The two halves line up pixel centres. From 2 pixels to 4 the step is 0.5 and the
        // positions are 0, 0.25, 0.75 and 1, giving weights 0, 64, 192 and 0.
        const double position = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(sourceSize - 1));
        const auto first = static_cast<int32_t>(position);
        // The last source pixel has no next neighbour, so second falls back to first there.
        samples[static_cast<size_t>(i)] = {first, std::min(first + 1, sourceSize - 1),
                                           static_cast<uint32_t>(std::lround((position - first) * 256.0))};
    }
    return samples;
}

std::vector<int32_t> nearestSamples(int32_t sourceSize, int32_t targetSize) {
    std::vector<int32_t> samples(static_cast<size_t>(targetSize));
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (int32_t i = 0; i < targetSize; ++i) {
        // The cast drops the fraction: from 4 pixels to 2 the step is 2, and pixels 1 and 3 are
        // taken.
        samples[static_cast<size_t>(i)] = std::min(static_cast<int32_t>((i + 0.5) * step), sourceSize - 1);
    }
    return samples;
}

// (a (256 - w) + b w) >> 8 on all four channels, two at a time.
uint32_t interpolate(uint32_t a, uint32_t b, uint32_t weight) {
    using PixelArithmetic::kRedBlueMask;
    // The weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and cannot carry into
    // the next.
    const uint32_t inverse = 256 - weight;
    const uint32_t redBlue = (((a & kRedBlueMask) * inverse + (b & kRedBlueMask) * weight) >> 8) & kRedBlueMask;
    // Shifting down by 8 puts alpha and green into the lanes that red and blue use above.
    const uint32_t alphaGreen =
        ((((a >> 8) & kRedBlueMask) * inverse + ((b >> 8) & kRedBlueMask) * weight) >> 8) & kRedBlueMask;
    return redBlue | (alphaGreen << 8);
}

}  // namespace

void PictureScaler::resample(const Picture& source, Picture& target, bool nearest) {
    const int32_t width = target.width(), height = target.height();
    if (source.isEmpty() || target.isEmpty() || width == 0 || height == 0) return;
    if (nearest) {
        const std::vector<int32_t> columns = nearestSamples(source.width(), width);
        const std::vector<int32_t> rows = nearestSamples(source.height(), height);
        for (int32_t y = 0; y < height; ++y) {
            const uint32_t* from = source.row(rows[static_cast<size_t>(y)]);
            uint32_t* to = target.row(y);
            for (int32_t x = 0; x < width; ++x) to[x] = from[columns[static_cast<size_t>(x)]];
        }
        return;
    }
    const std::vector<Sample> columns = bilinearSamples(source.width(), width);
    const std::vector<Sample> rows = bilinearSamples(source.height(), height);
    for (int32_t y = 0; y < height; ++y) {
        const Sample& line = rows[static_cast<size_t>(y)];
        const uint32_t* upper = source.row(line.first);
        const uint32_t* lower = source.row(line.second);
        uint32_t* to = target.row(y);
        for (int32_t x = 0; x < width; ++x) {
            const Sample& column = columns[static_cast<size_t>(x)];
            // Two mixes across, then one down. Each truncates, so a channel may end slightly below
            // the exact value, but equal inputs come through unchanged.
            const uint32_t top = interpolate(upper[column.first], upper[column.second], column.weight);
            const uint32_t bottom = interpolate(lower[column.first], lower[column.second], column.weight);
            to[x] = interpolate(top, bottom, line.weight);
        }
    }
}

}  // namespace Orv::UIA
