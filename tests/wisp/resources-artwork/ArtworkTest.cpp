/*
 * Loads the wizard's pictures from the program's resources at scale 1 and 2 and checks their size,
 * frames, borders, stretchable middles and state colours. The table kArtwork drives the loops:
 * propertiesOf turns a row into the properties the loader takes, and Artwork::load finds a row by
 * file name. The last test draws every frame, and through WizardMock whole screens made of the
 * pictures, onto one large sheet and saves it as a PNG to be judged by eye.
 */
#include "resources/ProgramResources.h"
#include "uia/font/Font.h"
#include "uia/picture/Picture.h"
#include "uia/platform/headless/PngWriter.h"
#include "wisp/resources/ManagerContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Orv::Wisp {
namespace {

using UIA::Picture;
using UIA::Rect;

// Every picture of the wizard with the size, frames and fixed borders its stylesheet rule gives.
struct ArtworkPicture {
    // Sizes and borders are given for scale 1, and the tests multiply them by the scale.
    const char* fileName;
    int32_t width;
    // Height of the whole strip, not of one frame, because frames are stacked on top of each
    // other: 264 with 12 frames makes each 22 high.
    int32_t height;
    uint32_t frames;
    int32_t fixedVertical;    // top and bottom border, 0 when the picture does not stretch vertically
    int32_t fixedHorizontal;  // left and right border, 0 when it does not stretch horizontally
};

// A strip's height must divide evenly by its frame count, as in 231 / 7 = 33 or 153 / 3 = 51, or
// the frame height check fails. A picture has to be listed here to be found by Artwork::load.
constexpr ArtworkPicture kArtwork[] = {
    {"Bg_Header_FU.png", 609, 38, 1, 0, 0},
    {"Logo_Orv.png", 29, 21, 1, 0, 0},
    {"Bg_Inner_FU.png", 100, 100, 1, 5, 5},
    {"Bg_Content.png", 100, 100, 1, 6, 6},
    {"Text_Display.png", 100, 72, 4, 0, 2},
    {"device.png", 92, 72, 1, 0, 0},
    {"Bg_Status.png", 100, 153, 3, 6, 6},
    {"Icon_Big_Status.png", 23, 46, 2, 0, 0},
    {"Busywheel.png", 22, 264, 12, 0, 0},
    {"button_forward_FU.png", 105, 231, 7, 0, 0},
    {"button_forward_focus_FU.png", 105, 231, 7, 0, 0},
    {"Bg_Overlay_FU.png", 452, 277, 1, 0, 0},
};

// A border of 0 switches the margins of that direction off, so the picture counts as not
// stretching that way.
UIA::PictureProperties propertiesOf(const ArtworkPicture& art) {
    UIA::PictureProperties properties;
    properties.setFrameCount(art.frames);
    properties.setVerticalMargins(art.fixedVertical > 0);
    properties.setHorizontalMargins(art.fixedHorizontal > 0);
    properties.setTopMargin(art.fixedVertical);
    properties.setBottomMargin(art.fixedVertical);
    properties.setLeftMargin(art.fixedHorizontal);
    properties.setRightMargin(art.fixedHorizontal);
    return properties;
}

// The average colour of a frame's visible pixels, weighted by alpha, as 0xRRGGBB components.
std::array<double, 3> averageColour(const Picture& picture, uint32_t frame) {
    const Rect area = picture.frameRect(frame);
    // The braces set the three sums to zero, which a plain std::array local would not be.
    std::array<double, 3> sum{};
    double weight = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            const uint32_t pixel = picture.pixelAt(x, y);
            // Weighting by alpha keeps transparent surroundings out of the average: an opaque
            // pixel with red 200 beside a fully transparent one gives 200, not 100.
            const double alpha = (pixel >> 24) / 255.0;
            sum[0] += ((pixel >> 16) & 0xFF) * alpha;
            sum[1] += ((pixel >> 8) & 0xFF) * alpha;
            sum[2] += (pixel & 0xFF) * alpha;
            weight += alpha;
        }
    }
    // A fully transparent frame has weight 0. Dividing by at least 1 then gives 0 for each channel
    // instead of a division by zero.
    for (double& channel : sum) channel /= std::max(weight, 1.0);
    return sum;
}

// Indexes into the result of averageColour, in the order in which it fills its sums. The enum is
// unscoped so that the names work directly as array indexes.
enum { kRed, kGreen, kBlue };

class Artwork : public testing::Test {
public:
    // Public because WizardMock calls it from outside the fixture. A name missing from kArtwork
    // gives null, so its borders and frame count cannot be forgotten silently.
    std::shared_ptr<const Picture> load(const char* name, float scale) {
        for (const ArtworkPicture& art : kArtwork) {
            if (std::string(art.fileName) == name) return manager.loadPicture(art.fileName, propertiesOf(art), scale);
        }
        return nullptr;
    }

protected:
    // Each test gets its own container, since GoogleTest builds a new fixture for every test.
    ManagerContainer manager{programResources(), {}};
};

TEST_F(Artwork, EveryPictureHasItsSizeAndFramesAtBothScales) {
    for (const ArtworkPicture& art : kArtwork) {
        for (float scale : {1.0f, 2.0f}) {
            // Adds the picture and scale to any failure below, as the checks themselves do not
            // name them.
            SCOPED_TRACE(testing::Message() << art.fileName << " at " << scale);
            auto picture = manager.loadPicture(art.fileName, propertiesOf(art), scale);
            ASSERT_TRUE(picture);
            // The scales are exactly 1 and 2, so the conversion loses nothing and the sizes can be
            // compared as integers.
            const auto times = static_cast<int32_t>(scale);
            EXPECT_EQ(picture->width(), art.width * times);
            EXPECT_EQ(picture->height(), art.height * times);
            EXPECT_EQ(picture->frameCount(), art.frames);
            // Catches a strip whose height leaves a remainder: the busy wheel at scale 2 must give
            // 44 * 12 = 528, twice its 264.
            EXPECT_EQ(picture->frameHeight() * static_cast<int32_t>(art.frames), art.height * times);
            EXPECT_EQ(picture->leftMargin(), art.fixedHorizontal * times);
            EXPECT_EQ(picture->topMargin(), art.fixedVertical * times);
        }
    }
}

TEST_F(Artwork, EveryFrameOfAStripLooksDifferent) {
    for (const ArtworkPicture& art : kArtwork) {
        for (float scale : {1.0f, 2.0f}) {
            auto picture = manager.loadPicture(art.fileName, propertiesOf(art), scale);
            ASSERT_TRUE(picture);
            for (uint32_t a = 0; a < art.frames; ++a) {
                // Starting at a + 1 compares each pair once and no frame with itself. Seven frames
                // make 21 pairs, and a picture with a single frame makes none.
                for (uint32_t b = a + 1; b < art.frames; ++b) {
                    const Rect first = picture->frameRect(a), second = picture->frameRect(b);
                    bool differs = false;
                    // Stops at the first row that differs, and only two frames equal in every row
                    // fail the check.
                    for (int32_t y = 0; y < first.height() && !differs; ++y) {
                        differs = !std::equal(picture->row(first.top + y), picture->row(first.top + y) + first.width(),
                                              picture->row(second.top + y));
                    }
                    EXPECT_TRUE(differs) << art.fileName << " frames " << a << " and " << b << " at " << scale;
                }
            }
        }
    }
}

// A stretched picture repeats its middle rows and columns, so they must be all alike there or
// the stretched panel shows seams.
TEST_F(Artwork, StretchedPicturesTileWithoutSeams) {
    for (const ArtworkPicture& art : kArtwork) {
        for (float scale : {1.0f, 2.0f}) {
            // Pictures without fixed borders are drawn at their own size, so their middles may
            // hold any drawing.
            if (art.fixedVertical == 0 && art.fixedHorizontal == 0) continue;
            auto picture = manager.loadPicture(art.fileName, propertiesOf(art), scale);
            ASSERT_TRUE(picture);
            for (uint32_t frame = 0; frame < art.frames; ++frame) {
                const Rect area = picture->frameRect(frame);
                // The borders apply inside each frame, not to the strip: frame 1 of Bg_Status.png
                // at scale 1 covers y from 51 to 102, so its stretchable rows run from 57 up to
                // 96, which is excluded.
                const int32_t left = area.left + picture->leftMargin(), right = area.right - picture->rightMargin();
                const int32_t top = area.top + picture->topMargin(), bottom = area.bottom - picture->bottomMargin();
                int32_t seams = 0;
                for (int32_t y = area.top; y < area.bottom; ++y) {
                    for (int32_t x = area.left; x < area.right; ++x) {
                        // Each pixel of the middle columns must equal the first middle one in its
                        // row. The rows of the top and bottom borders are checked too, because
                        // they are stretched sideways as well.
                        if (art.fixedHorizontal > 0 && x >= left && x < right &&
                            picture->pixelAt(x, y) != picture->pixelAt(left, y)) {
                            ++seams;
                        }
                        // The same downwards: each middle row must repeat the first one, also
                        // within the left and right borders.
                        if (art.fixedVertical > 0 && y >= top && y < bottom &&
                            picture->pixelAt(x, y) != picture->pixelAt(x, top)) {
                            ++seams;
                        }
                    }
                }
                EXPECT_EQ(seams, 0) << art.fileName << " frame " << frame << " at " << scale;
            }
        }
    }
}

// Which frame means ok, error, focus or pressed must show in its colours.
TEST_F(Artwork, StatesReadAtAGlance) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        auto icons = load("Icon_Big_Status.png", scale);
        // The order of states differs between pictures: here frame 0 is ok and 1 is error, while
        // the status panel below has error at 0, ok at 1 and info at 2.
        const auto ok = averageColour(*icons, 0), error = averageColour(*icons, 1);
        EXPECT_GT(ok[kGreen], ok[kRed] + 40) << "the ok icon is green";
        EXPECT_GT(error[kRed], error[kGreen] + 80) << "the error icon is red";

        auto status = load("Bg_Status.png", scale);
        const auto errorPanel = averageColour(*status, 0), okPanel = averageColour(*status, 1),
                   infoPanel = averageColour(*status, 2);
        // The panels need a lead of only 8 out of 255, far less than the icons, so they may stay
        // pale behind the text.
        EXPECT_GT(errorPanel[kRed], errorPanel[kGreen] + 8);
        EXPECT_GT(okPanel[kGreen], okPanel[kRed] + 8);
        EXPECT_GT(infoPanel[kBlue], infoPanel[kRed] + 8);

        auto values = load("Text_Display.png", scale);
        const auto neutral = averageColour(*values, 0), success = averageColour(*values, 1),
                   fail = averageColour(*values, 2);
        // Measured against the neutral frame, since the field has a tint of its own: if green
        // leads red by 5 there, the success frame needs a lead of more than 13.
        EXPECT_GT(success[kGreen] - success[kRed], neutral[kGreen] - neutral[kRed] + 8);
        EXPECT_GT(fail[kRed] - fail[kGreen], neutral[kRed] - neutral[kGreen] + 8);

        auto plain = load("button_forward_FU.png", scale);
        auto focused = load("button_forward_focus_FU.png", scale);
        // The focus ring: the left edge of a focused button is strongly blue.
        const int32_t middle = plain->frameHeight() / 2;
        // Scaled with the picture, so both scales sample the same spot of the drawing, two units
        // in from the left.
        const int32_t edge = 2 * static_cast<int32_t>(scale);
        const uint32_t ring = focused->pixelAt(edge, middle), border = plain->pixelAt(edge, middle);
        // The channels are converted to signed numbers first, because an unsigned difference would
        // wrap to a huge value where red exceeds blue and pass by mistake.
        EXPECT_GT(static_cast<int>(ring & 0xFF) - static_cast<int>((ring >> 16) & 0xFF), 120);
        EXPECT_LT(static_cast<int>(border & 0xFF) - static_cast<int>((border >> 16) & 0xFF), 40);
        // Pressed faces are darker than resting ones.
        const auto resting = averageColour(*plain, 0), pressed = averageColour(*plain, 2);
        // Green alone stands for brightness here, and a drop of more than 10 keeps the pressed
        // face from passing on rounding differences.
        EXPECT_LT(pressed[kGreen], resting[kGreen] - 10);
    }
}

// ---- The contact sheet ------------------------------------------------------------------------

constexpr uint32_t kWindowBackground = 0xFFF2F2F2;
// Colours are written as alpha, red, green, blue. An alpha of E6 is 230 of 255, so a little of the
// background shows through the text.
constexpr uint32_t kButtonText = 0xE6102331;
constexpr uint32_t kLabelText = 0xE60A141A;

// Draws the wizard's main screen (and, when asked, the About panel over it) from the pictures at
// one scale, placed as the stylesheet places them, so the artwork can be judged together.
class WizardMock {
public:
    // The fonts are prepared for the sizes that draw uses. A new size in draw has to be added to
    // this list, or text would find an empty pointer in m_fonts.
    WizardMock(Artwork& test, ManagerContainer& manager, float scale) : m_test(test), m_scale(scale) {
        UIA::FontDescription description;
        description.name = "tessel.ttf";
        description.style = UIA::FontDescription::eHinting;
        for (int32_t size : {12, 13, 16}) {
            description.size = size;
            m_fonts[size] = manager.getFont(description);
            m_fonts[size]->setScale(scale);
        }
    }

    void draw(Picture& target, int32_t x, int32_t y, bool success, bool about) {
        // Moves the origin to the screen's corner, so everything below is placed in the wizard's
        // own units of 628 by 336, and the clip keeps it from spilling over neighbouring screens.
        target.setOrigin(x, y);
        target.setClip({0, 0, px(628), px(336)});
        target.blendRect({0, 0, px(628), px(336)}, kWindowBackground);
        picture(target, "Bg_Header_FU.png", 0, 9, 9);
        text(target, 13, "ARDEN Q32 UPDATER", {9, 9, 618, 47}, kButtonText, 0);
        picture(target, "Logo_Orv.png", 0, 579, 18);
        stretched(target, "Bg_Inner_FU.png", 0, {9, 56, 618, 326});
        stretched(target, "Bg_Content.png", 0, {28, 75, 599, 167});
        const char* captions[] = {"Updater Firmware", "Installed Firmware", "Serial Number"};
        const char* values[] = {"1.0.2", success ? "1.0.2" : "0.4.5", "Q32-004711"};
        // Frame numbers of Text_Display.png: 0 neutral, 1 success, 2 failure, the meaning that
        // StatesReadAtAGlance checks. Only the installed version changes with the outcome.
        const uint32_t valueFrames[] = {0, success ? 1u : 2u, 0};
        for (int row = 0; row < 3; ++row) {
            // Gives rows at 85, 112 and 139, each 18 high, which is one frame of the field's
            // picture at its natural height.
            const int32_t top = 85 + row * 27;
            const int32_t width = row == 2 ? 200 : 100;
            stretched(target, "Text_Display.png", valueFrames[row], {38, top, 38 + width, top + 18});
            text(target, 12, values[row], {38, top + 1, 38 + width, top + 18}, kButtonText, 0);
            text(target, 12, captions[row], {38 + width + 9, top + 1, 38 + width + 137, top + 18}, kLabelText,
                 UIA::Font::eAlignLeft);
        }
        picture(target, "device.png", 0, 490, 85);
        // Panel and icon number their states the opposite way round, so success picks frame 1 here
        // and frame 0 for the icon.
        stretched(target, "Bg_Status.png", success ? 1 : 0, {28, 185, 598, 256});
        picture(target, "Icon_Big_Status.png", success ? 0 : 1, 40, 208);
        picture(target, "Busywheel.png", 4, 530, 209);
        text(target, 12,
             success ? "The firmware of your Arden Q32 was successfully updated."
                     : "The update failed (error 7).\nUnplug the Arden Q32, plug it in again and click RESCAN.",
             {73, 185, 593, 256}, kButtonText, UIA::Font::eAlignLeft);
        picture(target, "button_forward_focus_FU.png", success ? 0 : 4, 494, 280);
        text(target, 13, success ? "FINISH" : "RESCAN", {494, 281, 599, 313}, kButtonText, 0);
        // The frame and the text colour change together: after success the button is drawn in its
        // last frame with greyed text.
        picture(target, "button_forward_FU.png", success ? 6 : 2, 382, 280);
        text(target, 13, "QUIT", {382, 281, 487, 313}, success ? 0xFFB6C3CB : kButtonText, 0);
        if (about) {
            // Half-transparent black is blended over the finished screen to dim it, so it must
            // come after everything else and before the panel.
            target.blendRect({0, 0, px(628), px(336)}, 0x80000000);
            picture(target, "Bg_Overlay_FU.png", 0, 88, 30);
            text(target, 16, "ARDEN Q32 UPDATER", {105, 50, 445, 72}, 0xFF000000, UIA::Font::eAlignLeft);
            text(target, 12, "Lumo Updater 3.17.0    (c) Arden Instruments", {105, 85, 445, 101}, 0xFF000000,
                 UIA::Font::eAlignLeft);
        }
        // The clip and the origin belong to the target, so they are put back; otherwise whatever
        // is drawn on the sheet next would be shifted and cut off.
        target.clearClip();
        target.setOrigin(0, 0);
    }

private:
    // Cuts off any fraction, which loses nothing at the whole scales used here.
    int32_t px(int32_t units) const { return static_cast<int32_t>(static_cast<float>(units) * m_scale); }
    // Scales the edges rather than the width and height, so rectangles that share an edge still
    // share it afterwards.
    Rect px(const Rect& rect) const { return {px(rect.left), px(rect.top), px(rect.right), px(rect.bottom)}; }

    // Draws a frame at its natural size. The ASSERT leaves only this helper, so a missing picture
    // is reported and the rest of the screen is still drawn.
    void picture(Picture& target, const char* name, uint32_t frame, int32_t x, int32_t y) {
        auto source = m_test.load(name, m_scale);
        ASSERT_TRUE(source) << name;
        target.drawFrame(*source, px(x), px(y), frame, nullptr, Picture::eCopySource);
    }
    void stretched(Picture& target, const char* name, uint32_t frame, const Rect& rect) {
        auto source = m_test.load(name, m_scale);
        ASSERT_TRUE(source) << name;
        // The borders keep their size and only the middle is stretched to the rectangle, which
        // relies on the margins set by propertiesOf.
        target.drawNinePatch(*source, frame, px(rect), nullptr, Picture::eCopySource);
    }
    void text(Picture& target, int32_t size, const char* line, const Rect& rect, uint32_t colour, uint32_t flags) {
        m_fonts[size]->drawText(target, px(rect), line, colour, flags, 0);
    }

    // Held by reference, so a mock must not outlive the test that makes it. The contact sheet uses
    // each one as a temporary.
    Artwork& m_test;
    float m_scale;
    std::map<int32_t, std::shared_ptr<UIA::Font>> m_fonts;
};

TEST_F(Artwork, ContactSheetShowsEveryPictureAtBothScales) {
    // Wide enough for three mock screens at scale 1, the last of which ends at 1306 + 628 = 1934.
    const int32_t sheetWidth = 1950, sheetHeight = 2900;
    Picture sheet;
    ASSERT_TRUE(sheet.allocate(sheetWidth, sheetHeight));
    sheet.fill(0xFFFFFFFF);
    UIA::FontDescription labelFont;
    labelFont.name = "tessel.ttf";
    labelFont.size = 11;
    auto label = manager.getFont(labelFont);
    ASSERT_TRUE(label);

    // Every frame of every picture at scale 1 and 2, side by side, on the window's background.
    int32_t x = 10, y = 10, rowHeight = 0;
    for (float scale : {1.0f, 2.0f}) {
        for (const ArtworkPicture& art : kArtwork) {
            auto picture = load(art.fileName, scale);
            ASSERT_TRUE(picture);
            const int32_t frameWidth = picture->frameWidth(), frameHeight = picture->frameHeight();
            // Each frame is followed by a gap of 6 except the last: the busy wheel at scale 1
            // takes 12 * 28 - 6 = 330.
            const int32_t stripWidth = static_cast<int32_t>(art.frames) * (frameWidth + 6) - 6;
            // Starts a new line when the strip would not leave 10 pixels free at the right. The 34
            // below the tallest strip of the line holds the file name, which ends 22 below its
            // frames, and some space.
            if (x + stripWidth + 10 > sheetWidth) {
                x = 10;
                y += rowHeight + 34;
                rowHeight = 0;
            }
            // The backdrop reaches 4 pixels beyond the strip on each side, so transparent edges
            // can be judged against the window's colour.
            sheet.fillRect(Rect::fromSize(x - 4, y - 4, stripWidth + 8, frameHeight + 8), kWindowBackground);
            for (uint32_t frame = 0; frame < art.frames; ++frame) {
                sheet.drawFrame(*picture, x + static_cast<int32_t>(frame) * (frameWidth + 6), y, frame, nullptr,
                                Picture::eCopySource);
            }
            label->drawText(sheet, Rect::fromSize(x - 4, y + frameHeight + 6, 300, 16),
                            std::string(art.fileName) + (scale == 2.0f ? " @2x" : ""), 0xFF444444,
                            UIA::Font::eAlignLeft | UIA::Font::eAlignTop);
            // A narrow picture still takes 150 pixels, which leaves its file name some room before
            // the next one.
            x += std::max(stripWidth, 150) + 24;
            rowHeight = std::max(rowHeight, frameHeight);
        }
    }

    // The pictures in place: the success screen, the error screen and the About panel, at both scales.
    y += rowHeight + 40;
    // The screens stand 648 apart, their width of 628 and a gap of 20, and the next line lies 336
    // + 20 = 356 further down.
    WizardMock(*this, manager, 1.0f).draw(sheet, 10, y, true, false);
    WizardMock(*this, manager, 1.0f).draw(sheet, 658, y, false, false);
    WizardMock(*this, manager, 1.0f).draw(sheet, 1306, y, true, true);
    y += 356;
    WizardMock(*this, manager, 2.0f).draw(sheet, 10, y, false, false);
    // A screen at scale 2 is 2 * 336 = 672 high. If more or larger pictures push it past the
    // bottom, the test stops here and sheetHeight has to grow.
    ASSERT_LE(y + 672, sheetHeight);
    EXPECT_TRUE(UIA::PngWriter::save(sheet, LUMO_CONTACT_SHEET)) << LUMO_CONTACT_SHEET;
}

}  // namespace
}  // namespace Orv::Wisp
