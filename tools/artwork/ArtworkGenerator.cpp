// Draws the wizard's pictures and writes them as PNG files, each at scale 1 and as its "@2x"
// variant, and the program's icon at the icon theme's sizes, byte for byte the same on every run.
//
//   lumo-artwork-gen PICTURES_DIR ICON_THEME_DIR
//
// The sizes and frame counts are the ones the stylesheet and the layout expect. The look is flat
// and light: white cards with hairline borders on the window's light grey, one blue accent, green
// for success and red for errors, so each frame tells its state at a glance.

#include "tools/artwork/AppIcon.h"
#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/Palette.h"
#include "tools/artwork/Shapes.h"

#include <cmath>
#include <functional>
#include <iostream>
#include <numbers>
#include <string>

namespace Orv::Artwork {
namespace {

using namespace Shapes;

constexpr float kPi = std::numbers::pi_v<float>;

// ---- Panels ----------------------------------------------------------------------------------

// The title bar: a white card with a hairline border and a thin accent line along its foot.
void drawHeader(ArtCanvas& canvas) {
    const Shape card = roundedRect(0.5f, 0.5f, 608, 37, 6);
    canvas.fill(card, Paint::vertical(kWhite, Colour::rgb(246, 248, 250), 0, 38));
    canvas.fill(intersect(card, [](float, float y) { return 35.0f - y; }), Paint::solid(kAccent));
    canvas.fill(innerStroke(card, 1), Paint::solid(kHairline));
}

// The logo of the About button: an orbit with its satellite, in the accent colour.
void drawLogo(ArtCanvas& canvas) {
    canvas.fill(arc(11, 10.5f, 7, 2.2f, -0.35f * kPi, 1.55f * kPi), Paint::solid(kAccent));
    canvas.fill(circle(11, 10.5f, 2.6f), Paint::solid(kAccent));
    canvas.fill(circle(20.5f, 5.5f, 2.4f), Paint::solid(kAccent.withAlpha(0.85f)));
    canvas.fill(segment(16.2f, 14.8f, 24.5f, 14.8f, 1.6f), Paint::solid(kInk.withAlpha(0.55f)));
    canvas.fill(segment(18.7f, 18.0f, 24.5f, 18.0f, 1.6f), Paint::solid(kInk.withAlpha(0.35f)));
}

// A nine-patch card: flat inside so that its stretched edges and centre tile without seams.
void drawCard(ArtCanvas& canvas, float radius, Colour fill, Colour border) {
    const Shape card = roundedRect(0, 0, 100, 100, radius);
    canvas.fill(card, Paint::solid(fill));
    canvas.fill(innerStroke(card, 1), Paint::solid(border));
}

// The About panel: a white card on a soft shadow with an accent band along its top.
void drawOverlayPanel(ArtCanvas& canvas) {
    const Shape card = roundedRect(3, 2, 446, 271, 8);
    canvas.fill(roundedRect(3, 4, 446, 271, 8), Paint::solid(kShadow.withAlpha(0.22f)), 2.5f);
    canvas.fill(card, Paint::solid(kWhite));
    canvas.fill(intersect(card, above(6)), Paint::solid(kAccent));
    canvas.fill(innerStroke(card, 1), Paint::solid(kHairline.withAlpha(0.8f)));
}

// ---- Status ----------------------------------------------------------------------------------

struct StatusLook {
    Colour fill;
    Colour border;
    Colour accent;
};

// The info panel's three backgrounds (error, ok, info): a tinted card with a coloured stripe on
// the left, all inside the 6-pixel borders so the picture stretches cleanly.
void drawStatusBackgrounds(ArtCanvas& canvas) {
    const StatusLook looks[] = {
        {kErrorLight, kErrorBorder, kError},
        {kSuccessLight, kSuccessBorder, kSuccess},
        {kAccentLight, kInfoBorder, kAccent},
    };
    for (int frame = 0; frame < 3; ++frame) {
        canvas.setOffset(0, static_cast<float>(frame * 51));
        const Shape card = roundedRect(0, 0, 100, 51, 6);
        canvas.fill(card, Paint::solid(looks[frame].fill));
        canvas.fill(innerStroke(card, 1), Paint::solid(looks[frame].border));
        canvas.fill(intersect(card, leftOf(4)), Paint::solid(looks[frame].accent));
    }
}

// The big status icons: a green disc with a check mark (ok) and a red disc with an exclamation
// mark (error).
void drawStatusIcons(ArtCanvas& canvas) {
    canvas.setOffset(0, 0);
    canvas.fill(circle(11.5f, 11.5f, 11), Paint::solid(kSuccess));
    canvas.fill(unite(segment(6.6f, 11.8f, 10.0f, 15.2f, 2.5f), segment(10.0f, 15.2f, 16.6f, 8.2f, 2.5f)),
                Paint::solid(kWhite));
    canvas.setOffset(0, 23);
    canvas.fill(circle(11.5f, 11.5f, 11), Paint::solid(kError));
    canvas.fill(segment(11.5f, 6.2f, 11.5f, 12.8f, 2.6f), Paint::solid(kWhite));
    canvas.fill(circle(11.5f, 16.7f, 1.5f), Paint::solid(kWhite));
}

// The busy wheel: a faint track and an accent arc with a fading tail, a twelfth of a turn further
// in every frame.
void drawBusyWheel(ArtCanvas& canvas) {
    for (int frame = 0; frame < 12; ++frame) {
        canvas.setOffset(0, static_cast<float>(frame * 22));
        canvas.fill(arc(11, 11, 8, 2.6f, 0, 2 * kPi), Paint::solid(kAccent.withAlpha(0.16f)));
        const float head = -0.5f * kPi + static_cast<float>(frame) * kPi / 6;
        canvas.fill(arc(11, 11, 8, 2.6f, head - 0.75f * kPi, 0.35f * kPi), Paint::solid(kAccent.withAlpha(0.35f)));
        canvas.fill(arc(11, 11, 8, 2.6f, head - 0.45f * kPi, 0.45f * kPi), Paint::solid(kAccent));
    }
}

// ---- Values and buttons ----------------------------------------------------------------------

// The value displays: neutral, success, fail, and a muted one for an inactive value. The middle
// columns are all alike because the serial number display stretches between 2-pixel sides.
void drawTextDisplays(ArtCanvas& canvas) {
    const StatusLook looks[] = {
        {kWhite, kBorder, kWhite},
        {kSuccessLight, kSuccessBorder, kSuccess},
        {kErrorLight, kErrorBorder, kError},
        {Colour::rgb(242, 244, 246), kHairline, kHairline},
    };
    for (int frame = 0; frame < 4; ++frame) {
        canvas.setOffset(0, static_cast<float>(frame * 18));
        const Shape field = roundedRect(0, 0, 100, 18, 2);
        canvas.fill(field, Paint::solid(looks[frame].fill));
        // A faint shade under the top edge makes the field read as a well.
        canvas.fill(intersect(field, above(3)), Paint::vertical(kInk.withAlpha(0.06f), kInk.withAlpha(0), 1, 3));
        canvas.fill(innerStroke(field, 1), Paint::solid(looks[frame].border));
    }
}

struct ButtonLook {
    Colour top;
    Colour bottom;
    Colour border;
    float shadow;  // alpha of the drop shadow; 0 for a pressed or disabled button
};

// The seven button frames: normal, selected, down, selected and down, hovered, selected and
// hovered, disabled. The focused strip draws a 2-pixel accent ring round the same faces.
void drawButtons(ArtCanvas& canvas, bool focused) {
    const ButtonLook looks[] = {
        {kWhite, Colour::rgb(240, 243, 246), kBorder, 0.16f},
        {Colour::rgb(240, 246, 253), Colour::rgb(228, 237, 249), Colour::rgb(157, 191, 230), 0.16f},
        {Colour::rgb(222, 228, 233), Colour::rgb(232, 236, 240), Colour::rgb(170, 182, 193), 0.0f},
        {Colour::rgb(208, 225, 245), Colour::rgb(221, 233, 248), Colour::rgb(124, 166, 219), 0.0f},
        {kWhite, Colour::rgb(246, 250, 254), Colour::rgb(134, 176, 227), 0.22f},
        {Colour::rgb(244, 249, 254), Colour::rgb(233, 242, 252), Colour::rgb(110, 160, 222), 0.22f},
        {Colour::rgb(245, 246, 247), Colour::rgb(245, 246, 247), Colour::rgb(225, 230, 234), 0.0f},
    };
    for (int frame = 0; frame < 7; ++frame) {
        const ButtonLook& look = looks[frame];
        const bool pressed = frame == 2 || frame == 3;
        canvas.setOffset(0, static_cast<float>(frame * 33));
        const Shape face = roundedRect(1.5f, pressed ? 2.0f : 1.5f, 102, 29, 5);
        if (look.shadow > 0) {
            canvas.fill(roundedRect(1.5f, 2.7f, 102, 29, 5), Paint::solid(kShadow.withAlpha(look.shadow)), 1.0f);
        }
        canvas.fill(face, Paint::vertical(look.top, look.bottom, 2, 31));
        if (pressed) {
            canvas.fill(intersect(face, above(6)), Paint::vertical(kInk.withAlpha(0.10f), kInk.withAlpha(0), 2, 6));
        }
        const bool disabled = frame == 6;
        if (focused) {
            const Colour ring = disabled ? kAccent.withAlpha(0.35f) : pressed ? Colour::rgb(24, 92, 176) : kAccent;
            canvas.fill(innerStroke(face, 2), Paint::solid(ring));
        } else {
            canvas.fill(innerStroke(face, 1), Paint::solid(look.border));
        }
    }
}

// ---- The controller --------------------------------------------------------------------------

// The Arden Q32 seen from above: a dark body with four knobs, a small display and the 32 pads
// that give it its name, a few of them lit.
void drawDevice(ArtCanvas& canvas) {
    canvas.fill(roundedRect(5, 9, 82, 61, 7), Paint::solid(kShadow.withAlpha(0.30f)), 2.5f);
    canvas.fill(roundedRect(40, 3, 12, 6, 1.5f), Paint::solid(Colour::rgb(150, 160, 168)));
    canvas.fill(roundedRect(42.5f, 4.5f, 7, 2.5f, 0.8f), Paint::solid(Colour::rgb(70, 78, 86)));
    const Shape body = roundedRect(4, 7, 84, 61, 6);
    canvas.fill(body, Paint::vertical(Colour::rgb(62, 71, 79), Colour::rgb(38, 45, 51), 7, 68));
    canvas.fill(innerStroke(body, 1), Paint::vertical(Colour::rgb(110, 121, 130), Colour::rgb(30, 36, 41), 7, 68));

    for (int knob = 0; knob < 4; ++knob) {
        const float x = 14.0f + static_cast<float>(knob) * 11.0f;
        canvas.fill(circle(x, 17, 4.2f), Paint::vertical(Colour::rgb(128, 138, 146), Colour::rgb(84, 93, 101), 13, 21));
        const float angle = -0.75f * kPi + static_cast<float>(knob) * 0.45f * kPi;
        canvas.fill(segment(x, 17, x + 3.0f * std::cos(angle), 17 + 3.0f * std::sin(angle), 1.1f),
                    Paint::solid(kWhite.withAlpha(0.9f)));
    }
    const Shape display = roundedRect(58, 12.5f, 24, 9, 1.5f);
    canvas.fill(display, Paint::solid(Colour::rgb(18, 24, 29)));
    canvas.fill(segment(61, 16, 72, 16, 1.2f), Paint::solid(Colour::rgb(96, 170, 255)));
    canvas.fill(segment(61, 18.8f, 67, 18.8f, 1.0f), Paint::solid(Colour::rgb(96, 170, 255).withAlpha(0.6f)));

    // Lit pads in a diagonal sweep, as after a firmware update.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 8; ++column) {
            const float x = 10.5f + static_cast<float>(column) * 9.0f;
            const float y = 27.5f + static_cast<float>(row) * 9.5f;
            const bool lit = column == row * 2 || column == row * 2 + 1;
            const Shape pad = roundedRect(x, y, 7, 7.5f, 1.5f);
            if (lit) {
                canvas.fill(roundedRect(x - 1, y - 1, 9, 9.5f, 2.5f),
                            Paint::solid(Colour::rgb(70, 150, 245).withAlpha(0.45f)), 1.2f);
                canvas.fill(pad, Paint::vertical(Colour::rgb(120, 185, 255), Colour::rgb(47, 127, 230), y, y + 7.5f));
            } else {
                canvas.fill(pad, Paint::vertical(Colour::rgb(92, 102, 111), Colour::rgb(72, 81, 89), y, y + 7.5f));
            }
        }
    }
}

// ---- The list of pictures --------------------------------------------------------------------

struct PictureArt {
    const char* fileName;
    int width;
    int height;
    std::function<void(ArtCanvas&)> draw;
};

const PictureArt kPictures[] = {
    {"Bg_Header_FU.png", 609, 38, drawHeader},
    {"Logo_Orv.png", 29, 21, drawLogo},
    {"Bg_Inner_FU.png", 100, 100, [](ArtCanvas& canvas) { drawCard(canvas, 5, kWhite, kHairline); }},
    {"Bg_Content.png", 100, 100,
     [](ArtCanvas& canvas) { drawCard(canvas, 6, Colour::rgb(246, 248, 250), Colour::rgb(214, 221, 227)); }},
    {"Text_Display.png", 100, 72, drawTextDisplays},
    {"device.png", 92, 72, drawDevice},
    {"Bg_Status.png", 100, 153, drawStatusBackgrounds},
    {"Icon_Big_Status.png", 23, 46, drawStatusIcons},
    {"Busywheel.png", 22, 264, drawBusyWheel},
    {"button_forward_FU.png", 105, 231, [](ArtCanvas& canvas) { drawButtons(canvas, false); }},
    {"button_forward_focus_FU.png", 105, 231, [](ArtCanvas& canvas) { drawButtons(canvas, true); }},
    {"Bg_Overlay_FU.png", 452, 277, drawOverlayPanel},
};

std::string variantName(const std::string& name, int scale) {
    if (scale == 1) return name;
    const size_t dot = name.rfind('.');
    return name.substr(0, dot) + "@" + std::to_string(scale) + "x" + name.substr(dot);
}

}  // namespace
}  // namespace Orv::Artwork

int main(int argc, char** argv) {
    using namespace Orv::Artwork;
    if (argc != 3) {
        std::cerr << "usage: lumo-artwork-gen PICTURES_DIR ICON_THEME_DIR\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const PictureArt& picture : kPictures) {
        for (int scale : {1, 2}) {
            ArtCanvas canvas(picture.width, picture.height, scale);
            picture.draw(canvas);
            const std::filesystem::path file = folder / variantName(picture.fileName, scale);
            if (!canvas.writePng(file)) {
                std::cerr << "lumo-artwork-gen: cannot write " << file << "\n";
                return 1;
            }
        }
    }
    if (!AppIcon::writeTheme(argv[2])) {
        std::cerr << "lumo-artwork-gen: cannot write the icons into " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
