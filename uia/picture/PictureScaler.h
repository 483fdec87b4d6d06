#pragma once

namespace Orv::UIA {

class Picture;

// Resamples the pixels of one picture into another of a different size, treating each of the four
// channels alike (straight alpha, as the imaging kit did). Pixel centres map onto pixel centres;
// samples beyond the edge repeat the edge pixels.
class PictureScaler {
public:
    // `target` must already be allocated to the wanted size.
    static void resample(const Picture& source, Picture& target, bool nearest);
};

}  // namespace Orv::UIA
