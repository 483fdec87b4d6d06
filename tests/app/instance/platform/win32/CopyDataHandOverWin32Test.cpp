#include "app/instance/platform/win32/CopyDataHandOverWin32.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Orv {
namespace {

using Payload = CopyDataHandOverWin32::tPayload;
constexpr uintptr_t kFile = HandOverMessage::eOpenFile;
constexpr uintptr_t kText = HandOverMessage::eOpenText;
constexpr uintptr_t kRaise = HandOverMessage::eRaiseOnly;
constexpr uintptr_t kUnknownKind = HandOverMessage::eOpenFile + 1;
// Units of two bytes of UTF-8 each: within the bound of the units, beyond that of the text.
constexpr size_t kWideUnits = HandOverMessage::kMaxTextSize * 3 / 4;

// UTF-16 units as WM_COPYDATA carries them, with no terminating zero unless the text has one.
std::string units(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}
// A literal's units without the zero the compiler adds; the zeros it spells out stay.
template <size_t N>
std::string units(const char16_t (&literal)[N]) {
    return units(std::u16string(literal, N - 1));
}

struct DecodeCase {
    const char* name;
    uintptr_t kind;
    std::string bytes;
    std::optional<std::string> text;  // nothing: refused
};

class CopyDataDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(CopyDataDecode, TakesOnlyOneWellFormedMessage) {
    const DecodeCase& c = GetParam();
    std::optional<HandOverMessage> message = CopyDataHandOverWin32::decode(c.kind, c.bytes.data(), c.bytes.size());
    ASSERT_EQ(message.has_value(), c.text.has_value());
    if (!message) return;
    EXPECT_EQ(message->kind, c.kind);
    EXPECT_EQ(message->text, *c.text);
}

std::vector<DecodeCase> decodeCases() {
    const std::u16string largestPath = std::u16string(HandOverMessage::kMaxTextSize, u'p') + u'\0';
    const std::string largestText = std::string(HandOverMessage::kMaxTextSize, 't') + '\0';
    return {
        {"RaiseOnly", kRaise, "", ""},
        {"RaiseWithData", kRaise, std::string("x\0", 2), {}},
        {"Path", kFile, units(u"C:\\Q32\\update.bin\0"), "C:\\Q32\\update.bin"},
        {"PathOutsideLatin", kFile, units(u"C:\\\u00e4\U0001F3B9\0"), "C:\\\u00e4\U0001F3B9"},
        {"PathWithoutZero", kFile, units(u"C:\\a"), {}},
        {"PathOddSize", kFile, units(u"C:\\a\0") + "x", {}},
        {"PathZeroInside", kFile, units(u"C:\\a\0b\0"), {}},
        {"PathOnlyZero", kFile, units(u"\0"), {}},
        {"PathLoneSurrogate", kFile, units(u"C:\\\xd800\0"), {}},
        {"PathLargest", kFile, units(largestPath), std::string(HandOverMessage::kMaxTextSize, 'p')},
        {"PathOversized", kFile, units(u"p" + largestPath), {}},
        {"PathOversizedInUtf8", kFile, units(std::u16string(kWideUnits, u'\u00e4') + u'\0'), {}},
        {"Text", kText, std::string("a:b\0", 4), "a:b"},
        {"TextWithoutZero", kText, "a:b", {}},
        {"TextZeroInside", kText, std::string("a\0b\0", 4), {}},
        {"TextOnlyZero", kText, std::string(1, '\0'), {}},
        {"TextNotUtf8", kText, std::string("\xff\xfe\0", 3), {}},
        {"TextLargest", kText, largestText, std::string(HandOverMessage::kMaxTextSize, 't')},
        {"TextOversized", kText, "t" + largestText, {}},
        {"UnknownKind", kUnknownKind, std::string("x\0", 2), {}},
        {"Empty", kFile, "", {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Payloads, CopyDataDecode, testing::ValuesIn(decodeCases()),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

TEST(CopyDataHandOver, NoDataBehindASizeIsRefused) { EXPECT_FALSE(CopyDataHandOverWin32::decode(kText, nullptr, 4)); }

TEST(CopyDataHandOver, WhatIsSentIsReadBack) {
    for (const HandOverMessage& sent :
         {HandOverMessage{HandOverMessage::eOpenFile, "C:\\Users\\J\u00f6rg\\q32.bin"},
          HandOverMessage{HandOverMessage::eOpenText, "https://ardenaudio.example/kb"}, HandOverMessage{}}) {
        const Payload payload = CopyDataHandOverWin32::encode(sent);
        EXPECT_EQ(payload.kind, sent.kind);
        std::optional<HandOverMessage> read =
            CopyDataHandOverWin32::decode(payload.kind, payload.bytes.data(), payload.bytes.size());
        ASSERT_TRUE(read) << sent.text;
        EXPECT_EQ(read->text, sent.text);
    }
    // The path in UTF-16 with its zero; the text in UTF-8 with its zero.
    EXPECT_EQ(CopyDataHandOverWin32::encode({HandOverMessage::eOpenFile, "C:\\a"}).bytes, units(u"C:\\a\0"));
    EXPECT_EQ(CopyDataHandOverWin32::encode({HandOverMessage::eOpenText, "a:b"}).bytes, std::string("a:b\0", 4));
}

TEST(CopyDataHandOver, ATextThatIsNotUtf8GoesAsABareRaise) {
    for (uint32_t kind : {HandOverMessage::eOpenFile, HandOverMessage::eOpenText}) {
        const Payload payload = CopyDataHandOverWin32::encode({kind, "caf\xe9"});
        EXPECT_EQ(payload.kind, kRaise);
        EXPECT_TRUE(payload.bytes.empty());
    }
}

}  // namespace
}  // namespace Orv
