#include "tools/artwork/AppIcon.h"

#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/Palette.h"
#include "tools/artwork/Shapes.h"

#include <numbers>
#include <string>

namespace Orv::Artwork {

namespace {

using namespace Shapes;

constexpr float kPi = std::numbers::pi_v<float>;
// The icon is laid out on a 64-unit grid and drawn at each size with its units scaled to pixels.
constexpr float kGrid = 64.0f;
// Below this size the arrow's strokes would be thinner than a pixel, so only the logo is drawn.
constexpr int kSmallestWithArrow = 32;

const Colour kTileTop = Colour::rgb(76, 152, 238);
const Colour kTileBottom = Colour::rgb(24, 92, 176);

void draw(ArtCanvas& canvas, int size) {
    const float unit = static_cast<float>(size) / kGrid;
    auto u = [unit](float grid) { return grid * unit; };

    // The tile on a soft shadow, inside a margin the theme's other icons keep too.
    canvas.fill(roundedRect(u(4), u(6), u(56), u(55), u(12)), Paint::solid(kShadow.withAlpha(0.28f)), u(1.5f));
    const Shape tile = roundedRect(u(4), u(4), u(56), u(55), u(12));
    canvas.fill(tile, Paint::vertical(kTileTop, kTileBottom, u(4), u(59)));
    canvas.fill(innerStroke(tile, u(1)), Paint::solid(kWhite.withAlpha(0.18f)));

    // The logo: an orbit open towards its satellite, the core, and the satellite.
    canvas.fill(arc(u(27), u(33), u(14), u(4.6f), -0.35f * kPi, 1.55f * kPi), Paint::solid(kWhite));
    canvas.fill(circle(u(27), u(33), u(6)), Paint::solid(kWhite));
    canvas.fill(circle(u(45), u(18), u(5)), Paint::solid(kWhite.withAlpha(0.9f)));

    if (size < kSmallestWithArrow) return;
    // The update: an arrow down onto a line, in the free corner below the satellite.
    const Colour arrow = kWhite.withAlpha(0.95f);
    const float width = 3.2f;
    canvas.fill(segment(u(47), u(33), u(47), u(46), u(width)), Paint::solid(arrow));
    canvas.fill(
        unite(segment(u(42), u(41.5f), u(47), u(46.5f), u(width)), segment(u(52), u(41.5f), u(47), u(46.5f), u(width))),
        Paint::solid(arrow));
    canvas.fill(segment(u(41), u(52), u(53), u(52), u(width)), Paint::solid(arrow));
}

}  // namespace

bool AppIcon::writeTheme(const std::filesystem::path& themeFolder) {
    for (int size : kSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = themeFolder / sizeName / "apps";
        std::filesystem::create_directories(folder);
        ArtCanvas canvas(size, size, 1);
        draw(canvas, size);
        if (!canvas.writePng(folder / (std::string(kName) + ".png"))) return false;
    }
    return true;
}

}  // namespace Orv::Artwork
