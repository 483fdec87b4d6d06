/*
 * Checks fonts by their measurements and by the pixels they draw. The fixture builds each font
 * from a description that points to the fixture's own registry, so faces are shared within a test
 * but not between tests. Tests of sharing compare glyph pointers, since equal pointers mean one
 * cache; tests of drawing fill a picture with one colour, draw, and then compare or count pixels.
 * Fonts are locals of the test body and so are gone before the registry.
 */
#include "uia/font/FTFaceRegistry.h"
#include "uia/font/FTRenderCache.h"
#include "uia/font/Font.h"
#include "uia/picture/Picture.h"

#include "gp/storage/MemoryStorage.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Orv::UIA {
namespace {

// Fonts made from the program's interface face, each test with a registry of its own.
class FontTest : public testing::Test {
protected:
    FontDescription description(int32_t size, uint32_t style = FontDescription::eHinting) {
        FontDescription made;
        // cacheOf looks the face up under this same name; the two must stay equal, or it would
        // watch another cache.
        made.name = "tessel.ttf";
        made.size = size;
        made.style = style;
        made.registry = &registry;
        return made;
    }

    std::unique_ptr<Font> makeFont(const FontDescription& made) {
        const GP::ResourceEntry* face = programResources().find("TTFD", "TESSEL.TTF");
        GP::MemoryStorage storage;
        storage.openBorrowed(face->data, static_cast<uint32_t>(face->size));
        GP::Stream stream(&storage);
        // The stream and its storage end with this function, so the font must take what it needs
        // while it is constructed.
        return std::make_unique<Font>(made, stream);
    }

    std::unique_ptr<Font> makeFont(int32_t size, uint32_t style = FontDescription::eHinting) {
        return makeFont(description(size, style));
    }

    // The result owns nothing, so a test can hold it and see the cache expire with the last font
    // that uses it.
    std::weak_ptr<DETAIL::FTRenderCache> cacheOf(int32_t pixels) {
        return registry.cache(std::string("tessel.ttf"), pixels, true, nullptr);
    }

    FTFaceRegistry registry;
};

TEST_F(FontTest, FontsOfOneDescriptionShareTheFaceUntilBothAreGone) {
    auto first = makeFont(12);
    auto second = makeFont(12);
    ASSERT_TRUE(first->isUsable());
    EXPECT_EQ(first->glyph('A'), second->glyph('A')) << "one glyph cache";
    std::weak_ptr<DETAIL::FTRenderCache> shared = cacheOf(12);
    EXPECT_FALSE(shared.expired());

    first.reset();
    EXPECT_FALSE(shared.expired());
    second.reset();
    EXPECT_TRUE(shared.expired());

    auto third = makeFont(12);
    ASSERT_TRUE(third->isUsable());
    // The temporary from lock() keeps the cache alive until the comparison is done.
    EXPECT_EQ(third->glyph('A'), cacheOf(12).lock()->glyph('A')) << "a new face, registered bytes reused";
}

TEST_F(FontTest, ScalesAskForScaledPixelSizesAndComeBackToTheFirstFace) {
    auto font = makeFont(12);
    const RenderedGlyph* atOne = font->glyph('W');
    const int32_t heightAtOne = font->lineHeight();
    // Pixel sizes are 12 times the scale. The last step returns to 1.0, which the checks after the
    // loop rely on.
    const struct {
        float scale;
        int32_t pixels;
    } steps[] = {{2.0f, 24}, {1.5f, 18}, {1.0f, 12}};
    for (const auto& step : steps) {
        font->setScale(step.scale);
        EXPECT_EQ(font->pixelSize(), step.pixels) << step.scale;
    }
    // The same pointer shows that the first face was kept through the other scales, not loaded
    // again.
    EXPECT_EQ(font->glyph('W'), atOne);
    EXPECT_EQ(font->lineHeight(), heightAtOne);
    font->setScale(2.0f);
    // The bound is one and a half times, not double, because line heights are whole pixels and
    // need not scale exactly.
    EXPECT_GT(font->lineHeight(), heightAtOne * 3 / 2);
}

TEST_F(FontTest, AlignOffsetPlacesTheFirstLineInItsBox) {
    auto font = makeFont(12);
    // The second line is there to show that only the first one is measured.
    const std::string text = "Firmware\nx";
    const int32_t width = font->lineWidth(text);
    // Keeps width - 10 a real, positive box width further down.
    ASSERT_GT(width, 20);
    EXPECT_EQ(font->alignOffset(text, 0, width + 11), 6) << "centred: (11 + 1) / 2";
    EXPECT_EQ(font->alignOffset(text, Font::eAlignRight, width + 11), 11);
    EXPECT_EQ(font->alignOffset(text, Font::eAlignLeft, width + 11), 0);
    EXPECT_EQ(font->alignOffset(text, 0, width - 10), 0) << "a line wider than its box starts at the left";
    EXPECT_EQ(font->alignOffset(text, Font::eAlignRight, width), 0);
}

TEST_F(FontTest, OffsetAtXFindsTheCharacterBoundary) {
    auto font = makeFont(20);
    const int32_t advance = font->advance('0');
    // With an advance of 10 the boundaries lie at 0, 10 and 20, nearFirst is 14 and nearSecond 17,
    // on either side of the midpoint 15. A much smaller advance would let rounding blur the two.
    ASSERT_GE(advance, 10);
    const std::string text = "00\n0";
    const int32_t nearFirst = advance + advance * 2 / 5;       // closer to the end of the first digit
    const int32_t nearSecond = advance + advance * 3 / 5 + 1;  // closer to the end of the second
    EXPECT_EQ(font->offsetAtX(text, nearFirst, Font::eNearest), 1u);
    EXPECT_EQ(font->offsetAtX(text, nearSecond, Font::eNearest), 2u);
    // eExclude takes the boundary before a character that x falls inside, eInclude the one after
    // it; x = 0 is itself a boundary and stays 0.
    EXPECT_EQ(font->offsetAtX(text, nearSecond, Font::eExclude), 1u);
    EXPECT_EQ(font->offsetAtX(text, nearFirst, Font::eInclude), 2u);
    EXPECT_EQ(font->offsetAtX(text, 0, Font::eInclude), 0u);
    EXPECT_EQ(font->offsetAtX(text, 1000, Font::eNearest), 2u) << "the first line ends at the line feed";
    // Multi-byte characters: offsets are byte offsets at character boundaries.
    EXPECT_EQ(font->offsetAtX("\xC3\xA9\xC3\xA9", font->advance(0xE9) + 1, Font::eExclude), 2u);
}

TEST_F(FontTest, MissingCharacterIsDrawnAsQuestionMark) {
    auto font = makeFont(16);
    // Pointer equality: the missing character gets the question mark's own glyph, not a copy.
    EXPECT_EQ(font->glyph(0x4E2D), font->glyph('?'));
    Picture missing, question;
    for (Picture* picture : {&missing, &question}) {
        ASSERT_TRUE(picture->allocate(30, 30));
        picture->fill(0xFFFFFFFF);
    }
    font->drawText(missing, {0, 0, 30, 30}, "\xE4\xB8\xAD", 0xFF000000, 0);  // U+4E2D
    font->drawText(question, {0, 0, 30, 30}, "?", 0xFF000000, 0);
    EXPECT_TRUE(std::equal(missing.pixels(), missing.pixels() + 900, question.pixels()));
    // Two blank pictures would also be equal, so this makes sure that something was drawn.
    EXPECT_NE(std::count(question.pixels(), question.pixels() + 900, 0xFFFFFFFFu), 900);
}

TEST_F(FontTest, TranslucentTextOverTranslucentPixelsAddsAlpha) {
    auto font = makeFont(16);
    Picture picture;
    ASSERT_TRUE(picture.allocate(30, 30));
    picture.fill(0xC8FFFFFF);                                                // alpha 200
    font->drawText(picture, {0, 0, 30, 30}, "\xE2\x96\x88", 0x80000000, 0);  // U+2588, a full block
    // Full coverage: g = 255 * 128 / 255 = 128, alpha min(128 + 200, 255), colour (255 * 128) >> 8.
    const auto fullyCovered = std::count(picture.pixels(), picture.pixels() + 900, 0xFF7F7F7Fu);
    EXPECT_GT(fullyCovered, 50);
    // Everywhere else the pixel is untouched or partly covered; none lost alpha.
    EXPECT_TRUE(
        std::all_of(picture.pixels(), picture.pixels() + 900, [](uint32_t pixel) { return pixel >> 24 >= 200; }));
}

TEST_F(FontTest, ThreeLinesWithSpacingTwoAndLineHeightFifteenAre49High) {
    std::unique_ptr<Font> font;
    // The line height comes from the face, so sizes 8 to 29 are tried until one gives 15. If none
    // does, the assertion below stops the test.
    for (int32_t size = 8; size < 30 && !(font && font->lineHeight() == 15); ++size) font = makeFont(size);
    ASSERT_EQ(font->lineHeight(), 15);
    // Spacing goes between lines only: 3 * 15 + 2 * 2 = 49.
    EXPECT_EQ(font->textHeight("one\ntwo\nthree", 2), 49);

    // In a box exactly that high, top and bottom alignment put the text in the same place.
    Picture top, bottom;
    for (Picture* picture : {&top, &bottom}) {
        ASSERT_TRUE(picture->allocate(60, 49));
        picture->fill(0xFFFFFFFF);
    }
    font->drawText(top, {0, 0, 60, 49}, "one\ntwo\nthree", 0xFF000000, Font::eAlignTop | Font::eAlignLeft, 2);
    font->drawText(bottom, {0, 0, 60, 49}, "one\ntwo\nthree", 0xFF000000, Font::eAlignBottom | Font::eAlignLeft, 2);
    EXPECT_TRUE(std::equal(top.pixels(), top.pixels() + 60 * 49, bottom.pixels()));
}

TEST_F(FontTest, TextStaysInsideItsRectangleAndTheClipIsRestored) {
    auto font = makeFont(14);
    Picture picture;
    ASSERT_TRUE(picture.allocate(80, 40));
    picture.fill(0xFFFFFFFF);
    const Rect box{10, 10, 40, 30};
    font->drawText(picture, box, "A long line that does not fit", 0xFF000000, Font::eAlignRight);
    // Guards against a pass where no pixel was drawn and the check inside the loop never ran.
    bool inked = false;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 80; ++x) {
            if (picture.pixelAt(x, y) != 0xFFFFFFFFu) {
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
                inked = true;
            }
        }
    }
    EXPECT_TRUE(inked);
    // The picture had no clip before drawing, so none may remain afterwards.
    EXPECT_FALSE(picture.isClipActive());
}

TEST_F(FontTest, UnderlineIsDrawnBelowTheBaseline) {
    auto plain = makeFont(16);
    auto underlined = makeFont(16, FontDescription::eHinting | FontDescription::eUnderline);
    Picture picture;
    ASSERT_TRUE(picture.allocate(40, 30));
    picture.fill(0xFFFFFFFF);
    underlined->drawText(picture, {0, 0, 40, 30}, "__", 0xFF000000, Font::eAlignTop | Font::eAlignLeft);
    Picture reference;
    ASSERT_TRUE(reference.allocate(40, 30));
    reference.fill(0xFFFFFFFF);
    plain->drawText(reference, {0, 0, 40, 30}, "__", 0xFF000000, Font::eAlignTop | Font::eAlignLeft);
    // Underscores alone ink the area below the baseline, so a difference here must come from the
    // underline itself.
    EXPECT_FALSE(std::equal(picture.pixels(), picture.pixels() + 1200, reference.pixels()));
    // The rows above the baseline are the same.
    const int32_t baseline = plain->ascent();
    // Rows are 40 pixels wide and stored from the top, so this compares the first baseline - 4
    // rows. The four rows nearest the baseline are left out; an ascent of 15 would compare 11
    // rows, or 440 pixels.
    EXPECT_TRUE(std::equal(picture.pixels(), picture.pixels() + 40 * (baseline - 4), reference.pixels()));
}

TEST_F(FontTest, UnusableFontsMeasureNothingAndDrawNothing) {
    // This style replaces the default one and asks for a font by family name, which leaves the
    // font unusable.
    FontDescription family = description(12, FontDescription::eFamilyName);
    family.name = "DejaVu Sans";
    Font byFamily(family, programResources());
    const uint8_t notAFont[] = "this is not a TrueType file";
    GP::MemoryStorage storage;
    storage.openBorrowed(notAFont, sizeof notAFont);
    GP::Stream stream(&storage);
    FontDescription junk = description(12);
    junk.name = "junk.ttf";
    Font broken(junk, stream);

    for (const Font* font : {&byFamily, &broken}) {
        EXPECT_FALSE(font->isUsable());
        // An unusable font still reports a line height of 10, while its text width is 0.
        EXPECT_EQ(font->lineHeight(), 10);
        EXPECT_EQ(font->textWidth("abc"), 0);
        Picture picture;
        ASSERT_TRUE(picture.allocate(10, 10));
        picture.fill(0xFFFFFFFF);
        font->drawText(picture, {0, 0, 10, 10}, "abc", 0xFF000000, 0);
        EXPECT_EQ(std::count(picture.pixels(), picture.pixels() + 100, 0xFFFFFFFFu), 100);
    }
}

TEST_F(FontTest, BuiltInFontByResourceId) {
    FontDescription byId = description(12);
    // With the name empty, the resource id is what selects the face.
    byId.name.clear();
    byId.resourceId = 1;
    Font font(byId, programResources());
    EXPECT_TRUE(font.isUsable());
    EXPECT_GT(font.textWidth("Update"), 0);
}

TEST_F(FontTest, WidthsOfLinesAndTexts) {
    auto font = makeFont(12);
    const int32_t a = font->advance('a'), b = font->advance('b');
    // Widths are plain sums of advances, and a line ends at the line feed.
    EXPECT_EQ(font->lineWidth("ab\nbbbb"), a + b);
    // The second argument limits how much of the text is measured: 2 leaves "ab".
    EXPECT_EQ(font->lineWidth("abab", 2), a + b);
    // The widest line counts, here the middle one with its four letters.
    EXPECT_EQ(font->textWidth("ab\nbbbb\na"), 4 * b);
    // The length 7 carries the view past the NUL; without it the view would end there by itself
    // and the check would prove nothing.
    EXPECT_EQ(font->textWidth(std::string_view("ab\0bbbb", 7)), a + b) << "text ends at NUL";
}

}  // namespace
}  // namespace Orv::UIA
