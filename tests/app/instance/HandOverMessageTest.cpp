/*
 * Pins down the byte format that a second start uses to hand its argument to the running instance,
 * and the pattern that decides whether a text can pass as a URI. Parsing is tested with hand-built
 * headers, so that wrong magic, kinds and lengths can be produced, and then with an encode and
 * parse round trip. Both tables test their size limit of 4096 on each side.
 */
#include "app/instance/HandOverMessage.h"
#include "app/instance/UriPattern.h"

#include <gtest/gtest.h>

namespace Orv {
namespace {

using P = HandOverMessage::eParse;

// Encodes an empty message and overwrites its fields, so the length can disagree with the text
// that a case appends. The magic must be four bytes, or the later offsets shift. The length goes
// in at offset 8, lowest byte first: 4097 is 0x1001 and becomes 01 10 00 00.
std::string header(std::string_view magic, uint32_t kind, uint32_t length) {
    HandOverMessage message;
    message.kind = kind;
    std::string bytes = message.encode();  // magic, kind, zero length
    bytes.replace(0, 4, magic);
    for (int i = 0; i < 4; ++i) bytes[8 + static_cast<size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    return bytes;
}

struct ParseCase {
    const char* name;
    std::string bytes;
    P expected;
};

class HandOverParse : public testing::TestWithParam<ParseCase> {};

TEST_P(HandOverParse, AcceptsOneWellFormedMessageOnly) {
    HandOverMessage message;
    EXPECT_EQ(HandOverMessage::parse(GetParam().bytes, message), GetParam().expected);
}

// Incomplete means that more bytes could still make the message valid; malformed is final and is
// reported as early as possible. "HTTP/1.1" is shorter than the 12-byte header and already
// refused, and a length of 4097 is refused before any text arrives. ZeroByte passes its size to
// std::string, which would otherwise stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    Messages, HandOverParse,
    testing::Values(ParseCase{"Empty", "", P::eIncomplete}, ParseCase{"MagicSoFar", "OS", P::eIncomplete},
                    ParseCase{"HeaderOnly", header("OSI1", 10003, 4), P::eIncomplete},
                    ParseCase{"PartOfText", header("OSI1", 10003, 4) + "/tm", P::eIncomplete},
                    ParseCase{"File", header("OSI1", 10003, 4) + "/tmp", P::eComplete},
                    ParseCase{"Text", header("OSI1", 10006, 3) + "a:b", P::eComplete},
                    ParseCase{"RaiseOnly", header("OSI1", 0, 0), P::eComplete},
                    ParseCase{"ForeignMagic", "HTTP/1.1", P::eMalformed},
                    ParseCase{"WrongMagic", header("OSI2", 10003, 0), P::eMalformed},
                    ParseCase{"UnknownKind", header("OSI1", 10004, 1) + "x", P::eMalformed},
                    ParseCase{"Oversized", header("OSI1", 10003, 4097), P::eMalformed},
                    ParseCase{"Largest", header("OSI1", 10006, 4096) + std::string(4096, 'u'), P::eComplete},
                    ParseCase{"RaiseWithText", header("OSI1", 0, 1) + "x", P::eMalformed},
                    ParseCase{"ZeroByte", header("OSI1", 10003, 3) + std::string("/a\0", 3), P::eMalformed},
                    ParseCase{"Trailing", header("OSI1", 10006, 1) + "ab", P::eMalformed}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(HandOverMessage, EncodingRoundTrips) {
    HandOverMessage sent;
    sent.kind = HandOverMessage::eOpenFile;
    sent.text = "/home/user/firmware.bin";
    HandOverMessage received;
    ASSERT_EQ(HandOverMessage::parse(sent.encode(), received), P::eComplete);
    EXPECT_EQ(received.kind, sent.kind);
    EXPECT_EQ(received.text, sent.text);
}

struct UriCase {
    std::string text;
    bool matches;
};

class GenericUriPattern : public testing::TestWithParam<UriCase> {};

TEST_P(GenericUriPattern, SplitsNearlyAnyTextIntoUriParts) {
    EXPECT_EQ(matchesGenericUriPattern(GetParam().text), GetParam().matches);
}

// A line break spoils a match only after the '#': the same character before the fragment is
// accepted, and so are plain words.
INSTANTIATE_TEST_SUITE_P(Texts, GenericUriPattern,
                         testing::Values(UriCase{"https://ardenaudio.example/kb?q=q32#top", true},
                                         UriCase{"mailto:support@example.com", true}, UriCase{"plain words", true},
                                         UriCase{"a#fragment\nwith a line break", false},
                                         UriCase{"a#fragment\rwith a return", false},
                                         UriCase{"line\nbreaks?before#the-fragment", true},
                                         UriCase{std::string(4096, 'p'), true},
                                         UriCase{std::string(4097, 'p'), false}));

}  // namespace
}  // namespace Orv
