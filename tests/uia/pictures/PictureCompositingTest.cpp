/*
 * Checks how one pixel is combined with another, from whole-picture drawing down to the row loops.
 * Two parameterised suites run a picture through drawFrame or blendPixel and compare the result
 * with a literal worked out by hand. Two further tests compare PixelArithmetic::over with a
 * floating-point reference, and then OverComposition::row with PixelArithmetic::over, so the row
 * loops are tied to the reference through the pixel formula. A change to the pixel formula can
 * therefore show up in both of them.
 */
#include "uia/picture/OverComposition.h"
#include "uia/picture/Picture.h"
#include "uia/picture/PixelArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Orv::UIA {
namespace {

// One source pixel combined into one target pixel.
struct CombineCase {
    const char* name;
    Picture::eCombine combine;
    uint32_t source;
    // Tells drawFrame whether the source's alpha bytes count; when false, even a pixel with alpha
    // 0x10 is copied as it stands.
    bool sourceHasAlpha;
    uint32_t target;
    bool targetOpaque;  // the target is an opaque-target picture
    uint32_t dye;
    uint32_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const CombineCase& c, std::ostream* out) { *out << c.name; }

class CombineOnePixel : public testing::TestWithParam<CombineCase> {};

// A 1 x 1 source and target leave a single pixel to judge, so position and clipping play no part
// and the result depends only on the mode, the two flags and the three colours.
TEST_P(CombineOnePixel, GivesTheExpectedPixel) {
    const CombineCase& c = GetParam();
    Picture source, target;
    ASSERT_TRUE(source.allocate(1, 1));
    ASSERT_TRUE(target.allocate(1, 1));
    source.fill(c.source);
    source.setHasAlpha(c.sourceHasAlpha);
    target.fill(c.target);
    target.setOpaqueTarget(c.targetOpaque);
    target.drawFrame(source, 0, 0, 0, nullptr, c.combine, c.dye);
    EXPECT_EQ(target.pixelAt(0, 0), c.expected) << std::hex << target.pixelAt(0, 0);
}

// The four copy cases each reach a different rule: a source without alpha is copied whole, an
// opaque target takes the shift by 8, a fully transparent source leaves such a target alone, and a
// normal target gets the rounded over formula. The shift gives 127 where rounding gives 128, so
// the expected values also tell which rule ran.
INSTANTIATE_TEST_SUITE_P(
    Functors, CombineOnePixel,
    testing::Values(
        CombineCase{"BlendOntoTransparentChangesNothing", Picture::eBlendUsingAlpha, 0xFFFF0000, true, 0x00123456,
                    false, 0, 0x00123456},
        CombineCase{"BlendOntoOpaqueReplacesAndKeepsAlpha", Picture::eBlendUsingAlpha, 0xFFFF0000, true, 0xFF0000FF,
                    false, 0, 0xFFFF0000},
        // w = d(128 * 255) = 128; a channel of 0 becomes d(255 * 128) = 128 under a dye channel of 255.
        CombineCase{"DyeWithMaskAlpha128", Picture::eDyeUsingAlphaMask, 0x80000000, true, 0xFF000000, false, 0xFFFFFFFF,
                    0xFF808080},
        CombineCase{"DyeIgnoresTheMaskColour", Picture::eDyeUsingAlphaMask, 0x0012FF34, true, 0xFF000000, false,
                    0xFFFFFFFF, 0xFF000000},
        CombineCase{"CopyOfOpaqueSourceKeepsLowAlphaBytes", Picture::eCopySource, 0x10ABCDEF, false, 0xFF000000, false,
                    0, 0x10ABCDEF},
        CombineCase{"CopyOfTranslucentIntoOpaqueTarget", Picture::eCopySource, 0x80FF0000, true, 0x000000FF, true, 0,
                    // (255 * 128) >> 8 = 127 red, (255 * 127) >> 8 = 126 blue, alpha from the source.
                    0x807F007E},
        CombineCase{"CopyOfTransparentIntoOpaqueTargetLeavesIt", Picture::eCopySource, 0x00FF0000, true, 0x000000FF,
                    true, 0, 0x000000FF},
        CombineCase{"CopyOverOpaquePixel", Picture::eCopySource, 0x80FF0000, true, 0xFF0000FF, false, 0,
                    // round((255 * 128) / 255) = 128 red, round(255 * 127 / 255) = 127 blue, alpha 128 + 127.
                    0xFF80007F}));

// The "over" composition of the imaging kit in single precision, as the pictures have always
// been composited.
uint32_t referenceOver(uint32_t source, uint32_t target) {
    const uint32_t as = source >> 24, ad = target >> 24;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float cs = static_cast<float>((source >> shift) & 0xFF),
                    cd = static_cast<float>((target >> shift) & 0xFF);
        // The channel is weighted by alpha and not divided by the resulting alpha; 0.003921569
        // stands for 1/255. Source 0x80FF0000 over 0xFF0000FF gives red 255 * 128 / 255 = 128 and
        // blue 255 * 127 / 255 = 127.
        const float value = std::rint(
            (cs * static_cast<float>(as) + cd * 0.003921569f * static_cast<float>(255 - as) * static_cast<float>(ad)) *
            0.003921569f);
        result |= static_cast<uint32_t>(value) << shift;
    }
    // Integer division by 255 with rounding, done by shifts. For as 128 and ad 255, e is 32385,
    // the inner shift gives 127, and (32385 + 127 + 128) >> 8 is 127, so the alpha is 255.
    const uint32_t e = (255 - as) * ad;
    return result | ((as + ((e + ((e + 128) >> 8) + 128) >> 8)) << 24);
}

TEST(OverComposition, MatchesTheReferenceWithinOneStepAndTheAlphaExactly) {
    int worst = 0;
    // The steps 5, 3, 51 and 17 all divide 255, so every loop reaches both 0 and 255, the values
    // where special cases sit, while the number of combinations stays moderate.
    for (uint32_t as = 0; as < 256; as += 5) {
        for (uint32_t ad = 0; ad < 256; ad += 3) {
            for (uint32_t cs = 0; cs < 256; cs += 51) {
                for (uint32_t cd = 0; cd < 256; cd += 17) {
                    // The three channels get different values from one counter, so a mix-up
                    // between channels would show.
                    const uint32_t source = (as << 24) | (cs << 16) | ((255 - cs) << 8) | cs / 2;
                    const uint32_t target = (ad << 24) | (cd << 16) | (cd / 3 << 8) | (255 - cd);
                    const uint32_t got = PixelArithmetic::over(source, target);
                    const uint32_t want = referenceOver(source, target);
                    // Alpha must agree exactly, since both sides use integers there; only the
                    // colour channels are allowed the one-step difference from float rounding.
                    ASSERT_EQ(got >> 24, want >> 24);
                    for (int shift = 0; shift < 24; shift += 8) {
                        worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                                         static_cast<int>((want >> shift) & 0xFF)));
                    }
                }
            }
        }
    }
    EXPECT_LE(worst, 1);
}

// The vector loops (four and eight pixels at a time) give exactly what the one-pixel formula gives,
// for every row length and alignment and every mix of opaque, clear and translucent pixels.
TEST(OverComposition, RowsMatchThePixelFormulaBitForBit) {
    // A fixed seed makes a failure repeatable. Unsigned arithmetic wraps by definition, and the
    // shift drops the low bits, which repeat quickly in a generator of this kind.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // About a quarter of the pixels become opaque and a quarter clear; the rest keep their random
    // alpha. Purely random alphas would hit 0 or 255 too rarely to exercise those branches.
    auto pick = [&](uint32_t colour) {
        switch (next() % 4) {
        case 0: return colour | 0xFF000000u;
        case 1: return colour & 0x00FFFFFFu;
        default: return colour;
        }
    };
    for (int32_t length = 0; length < 80; ++length) {
        for (int32_t offset = 0; offset < 3; ++offset) {
            // The offset moves the start of the row by 0, 4 or 8 bytes to vary its alignment. The
            // pixels before it stay in the vector and are compared as well, so a write ahead of
            // the row is noticed.
            std::vector<uint32_t> source(static_cast<size_t>(length + offset)), target(source.size());
            // Long runs of one kind now and then, as in real pictures.
            const bool runs = length % 3 == 0;
            for (size_t i = 0; i < source.size(); ++i) {
                // In run rows the source repeats pixel 2 from index 3 onwards. Two draws are
                // joined because next() yields only 24 bits.
                source[i] = runs && i > 2 ? source[i - 1] : pick(next() | (next() << 16));
                target[i] = pick(next() | (next() << 16));
            }
            // Copied before the row call, which overwrites target in place.
            std::vector<uint32_t> expected = target;
            for (size_t i = static_cast<size_t>(offset); i < source.size(); ++i) {
                if (source[i] >> 24 == 255) {
                    expected[i] = source[i];
                } else if (source[i] >> 24 != 0 || expected[i] < 0xFF000000u) {
                    expected[i] = PixelArithmetic::over(source[i], expected[i]);
                }
            }
            // Length 0 also comes through here and must leave the target untouched.
            OverComposition::row(target.data() + offset, source.data() + offset, length);
            ASSERT_EQ(target, expected) << "length " << length << " offset " << offset;
        }
    }
}

// The single-pixel rule against its formula, for both kinds of target.
struct PlotCase {
    const char* name;
    uint32_t colour;
    uint32_t target;
    // Selects the picture's opaque-target mode and says nothing about the alpha of the target
    // pixel: the OverOpaquePixel case has target alpha 255 with this flag off.
    bool targetOpaque;
    uint32_t expected;
};

void PrintTo(const PlotCase& c, std::ostream* out) { *out << c.name; }

class PlotOnePixel : public testing::TestWithParam<PlotCase> {};

// Plots the middle of a 3 x 3 picture, then also reads a corner to see that a neighbouring pixel
// kept its fill colour.
TEST_P(PlotOnePixel, FollowsThePixelRule) {
    const PlotCase& c = GetParam();
    Picture picture;
    ASSERT_TRUE(picture.allocate(3, 3));
    picture.fill(c.target);
    picture.setOpaqueTarget(c.targetOpaque);
    picture.blendPixel(1, 1, c.colour);
    EXPECT_EQ(picture.pixelAt(1, 1), c.expected) << std::hex << picture.pixelAt(1, 1);
    EXPECT_EQ(picture.pixelAt(0, 0), c.target);
}

// This rule is not the one in referenceOver: onto a transparent pixel 0x40FF8000 stays as it is,
// where the reference would weight the channels and give 0x40402000. The two cannot replace each
// other.
INSTANTIATE_TEST_SUITE_P(Rule, PlotOnePixel,
                         testing::Values(PlotCase{"OpaqueColourReplaces", 0xFF112233, 0x80FFFFFF, false, 0xFF112233},
                                         PlotCase{"TransparentColourLeaves", 0x00112233, 0x80FFFFFF, false, 0x80FFFFFF},
                                         // (255 * 64 + 0 * 192) >> 8 = 63 in each channel, alpha 0.
                                         PlotCase{"OpaqueTargetShiftsAndDropsAlpha", 0x40FFFFFF, 0xFF000000, true,
                                                  0x003F3F3F},
                                         // A = 64 + (191 * 255 + 127) / 255 = 255; red (255 * 64 + 127 + 0) / 255 = 64.
                                         PlotCase{"OverOpaquePixel", 0x40FF0000, 0xFF000000, false, 0xFF400000},
                                         // Onto a transparent pixel the colour keeps its own channels and alpha.
                                         PlotCase{"OntoTransparentPixel", 0x40FF8000, 0x00000000, false, 0x40FF8000}));

}  // namespace
}  // namespace Orv::UIA
