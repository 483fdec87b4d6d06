#pragma once

#include <cstdint>
#include <vector>

namespace Orv::UIA {

// One character rendered by FreeType at one size: its metrics and a copy of its 8-bit coverage
// bitmap, rows top to bottom.
struct RenderedGlyph {
    int32_t advance = 0;  // horizontal advance in 26.6 fixed point
    int32_t top = 0;      // from the baseline up to the bitmap's top row
    int32_t left = 0;     // from the pen position to the bitmap's left column
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;  // bytes per bitmap row
    std::vector<uint8_t> coverage;
};

}  // namespace Orv::UIA
