/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions. Each case gives the same
 * text in both encodings, or an invalid text on each side. The plain conversions skip what is
 * invalid, while the exact ones refuse the whole text.
 */
#include "gp/text/Utf16Text.h"

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

using namespace std::string_literals;

struct ConversionCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    bool exact;  // whether both sides are valid, so the exact conversions succeed
};

void PrintTo(const ConversionCase& conversion, std::ostream* out) { *out << conversion.name; }

class Utf16Conversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(Utf16Conversion, SkipsInvalidSequencesOrRefusesThemExactly) {
    const ConversionCase& conversion = GetParam();
    if (conversion.exact) {
        EXPECT_EQ(Utf16Text::fromUtf8(conversion.utf8), conversion.utf16);
        EXPECT_EQ(Utf16Text::toUtf8(conversion.utf16), conversion.utf8);
        // The result can be told apart from a failure even for the empty text, which converts to
        // an empty text and not to a refusal.
        EXPECT_EQ(Utf16Text::fromUtf8Exactly(conversion.utf8), conversion.utf16);
        EXPECT_EQ(Utf16Text::toUtf8Exactly(conversion.utf16), conversion.utf8);
    } else {
        EXPECT_FALSE(Utf16Text::fromUtf8Exactly(conversion.utf8));
        EXPECT_FALSE(Utf16Text::toUtf8Exactly(conversion.utf16));
        // What is left once the invalid sequences are skipped is the same on both sides.
        EXPECT_EQ(Utf16Text::toUtf8(Utf16Text::fromUtf8(conversion.utf8)), Utf16Text::toUtf8(conversion.utf16));
    }
}

// In the invalid rows both sides shrink to the same text: "ab" for the stray bytes, "a" for the
// cut sequence, whose third byte is absent, and "x" for the lone surrogates, where ED A0 80 is the
// forbidden UTF-8 form of D800. The split literals keep the letter b from being read as another
// hex digit of the escape before it. The s suffix keeps the text after an embedded zero, and a
// replacement character written in the input is an ordinary character, not a sign of an error.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16Conversion,
                         testing::Values(ConversionCase{"Empty", "", u"", true},
                                         ConversionCase{"Ascii", "/tmp/a b", u"/tmp/a b", true},
                                         ConversionCase{"TwoAndThreeBytes", "R\u00e9sum\u00e9 \u65e5\u672c",
                                                        u"R\u00e9sum\u00e9 \u65e5\u672c", true},
                                         ConversionCase{"SurrogatePair", "\U0001F3B9", u"\U0001F3B9", true},
                                         ConversionCase{"WrittenReplacementCharacter", "\uFFFD", u"\uFFFD", true},
                                         ConversionCase{"ZeroCharacter", "a\0b"s, u"a\0b"s, true},
                                         ConversionCase{"StrayBytes",
                                                        "a\xff"
                                                        "b\x80",
                                                        u"a\xD800"
                                                        "b",
                                                        false},
                                         ConversionCase{"CutSequence", "a\xe6\x97", u"a\xDC00", false},
                                         ConversionCase{"LoneSurrogates", "\xed\xa0\x80x", u"\xDC00x\xD800", false}),
                         [](const testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Orv::GP
