#pragma once

#include "uia/picture/Picture.h"

#include <map>
#include <string>
#include <vector>

// Pictures written and read as rows of letters, one letter per pixel, so drawing tests can show
// the expected result as a small picture.
namespace Orv::UIA::PictureGrid {

using Palette = std::map<char, uint32_t>;

// A picture whose pixel (x, y) has the colour of rows[y][x].
inline void paint(Picture& picture, const std::vector<std::string>& rows, const Palette& palette) {
    picture.allocate(static_cast<int32_t>(rows.front().size()), static_cast<int32_t>(rows.size()), true);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) picture.row(static_cast<int32_t>(y))[x] = palette.at(rows[y][x]);
    }
}

// The picture as letters; a colour missing from the palette shows as '?'.
inline std::vector<std::string> read(const Picture& picture, const Palette& palette) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < picture.height(); ++y) {
        std::string line;
        for (int32_t x = 0; x < picture.width(); ++x) {
            char letter = '?';
            for (const auto& [name, colour] : palette) {
                if (colour == picture.pixelAt(x, y)) letter = name;
            }
            line += letter;
        }
        rows.push_back(line);
    }
    return rows;
}

}  // namespace Orv::UIA::PictureGrid
