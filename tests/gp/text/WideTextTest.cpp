#include "gp/text/WideText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orv::GP {
namespace {

TEST(WideText, WideStringsBecomeUtf8AndWhatIsNoCharacterIsSkipped) {
    EXPECT_EQ(WideText::toUtf8(L"\\\\?\\usb#vid_3a71&pid_0a30"), "\\\\?\\usb#vid_3a71&pid_0a30");
    EXPECT_EQ(WideText::toUtf8(L"R\u00e9sum\u00e9 \U0001F3B9"), "R\u00e9sum\u00e9 \U0001F3B9");
    // With 32-bit units a surrogate or a value past 0x10FFFF is never a character; with 16-bit
    // units the latter cannot be stored, so only the lone surrogate is tried.
    if constexpr (sizeof(wchar_t) > sizeof(char16_t)) {
        const std::wstring invalid{L'a', static_cast<wchar_t>(0xD800), L'b', static_cast<wchar_t>(0x110000), L'c'};
        EXPECT_EQ(WideText::toUtf8(invalid), "abc");
    } else {
        const std::wstring loneSurrogate{L'a', static_cast<wchar_t>(0xD800), L'b'};
        EXPECT_EQ(WideText::toUtf8(loneSurrogate), "ab");
    }
}

// The way back, for Win32 calls: what is not a whole, valid UTF-8 sequence is skipped, a U+FFFD that
// was really written is kept.
TEST(WideText, Utf8BecomesWideTextAndBrokenSequencesAreSkipped) {
    EXPECT_EQ(WideText::fromUtf8("R\u00e9sum\u00e9 \U0001F3B9"), L"R\u00e9sum\u00e9 \U0001F3B9");
    EXPECT_EQ(WideText::fromUtf8("a\xC3"
                                 "b\xFF"
                                 "c"),
              L"abc");
    EXPECT_EQ(WideText::fromUtf8("\uFFFD"), L"\uFFFD");
    EXPECT_EQ(WideText::toUtf8(WideText::fromUtf8("Lumo \u00c4\U0001F3B9")), "Lumo \u00c4\U0001F3B9");
}

// String descriptors carry little-endian UTF-16; a lone surrogate is dropped alone and the unit
// after it survives.
TEST(WideText, DescriptorTextDropsLoneSurrogatesOnly) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string utf8;
    };
    // The bytes 3C D8 B9 DF are the units D83C and DFB9, a pair that gives U+1F3B9. The other rows
    // break the pair: a high half before x, a low half between x and y, and a high half at the
    // very end.
    const std::array cases{
        Case{{'A', 0, 'Q', 0, '3', 0, '2', 0}, "AQ32"},
        Case{{0x3C, 0xD8, 0xB9, 0xDF}, "\U0001F3B9"},
        Case{{0x3C, 0xD8, 'x', 0}, "x"},
        Case{{'x', 0, 0xB9, 0xDF, 'y', 0}, "xy"},
        Case{{0x3C, 0xD8}, ""},
    };
    for (const Case& c : cases) {
        // The length is passed in 16-bit units, hence half the byte count.
        EXPECT_EQ(WideText::utf16LeToUtf8(c.bytes.data(), c.bytes.size() / 2), c.utf8);
    }
}

}  // namespace
}  // namespace Orv::GP
