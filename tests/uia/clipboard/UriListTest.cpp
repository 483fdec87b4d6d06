/*
 * Turns URI list bodies into local paths and paths into list bodies, and checks the two against
 * each other. Parsing skips a line it cannot use and goes on with the next, while two bounds, on
 * paths and on body size, end it early and are reported in boundReached. The bound tests pair a
 * body that just fits with one that goes beyond.
 */
#include "uia/clipboard/UriList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::UIA {
namespace {

using namespace std::string_literals;
using Paths = std::vector<std::string>;
using B = UriList::eBound;

struct ParseCase {
    const char* name;
    std::string body;
    Paths paths;
};

void PrintTo(const ParseCase& parseCase, std::ostream* out) { *out << parseCase.name; }

class UriListParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UriListParse, GivesTheLocalPathsOfTheList) {
    const UriList::tParsed parsed = UriList::parse(GetParam().body);
    EXPECT_EQ(parsed.paths, GetParam().paths);
    // Skipped lines are not a bound: a body of nothing but foreign URIs still reports eNone.
    EXPECT_EQ(parsed.boundReached, B::eNone);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, UriListParse,
    testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{"FileManager", "file:///home/u/My%20File.txt\r\n", {"/home/u/My File.txt"}},
        ParseCase{"Localhost", "file://localhost/tmp/a\r\n", {"/tmp/a"}},
        ParseCase{"SchemeAndHostInAnyCase", "FILE://LocalHost/tmp/a\r\n", {"/tmp/a"}},
        ParseCase{"OneSlash", "file:/tmp/a\r\n", {"/tmp/a"}},
        ParseCase{"Several", "file:///a\r\nfile:///b\r\nfile:///c\r\n", {"/a", "/b", "/c"}},
        ParseCase{"CommentsAndBlankLines", "# from a file manager\r\n\r\nfile:///a\r\n#file:///b\r\n\r\n", {"/a"}},
        ParseCase{"BareLineFeeds", "file:///a\nfile:///b\n", {"/a", "/b"}},
        ParseCase{"CarriageReturnsOnly", "file:///a\rfile:///b\r", {"/a", "/b"}},
        ParseCase{"MixedLineEnds", "file:///a\r\n\nfile:///b\rfile:///c\n", {"/a", "/b", "/c"}},
        ParseCase{"LastLineWithoutItsEnd", "file:///a\r\nfile:///b", {"/a", "/b"}},
        ParseCase{"BlanksAroundTheLine", "  file:///a%20b\t \r\n", {"/a b"}},
        ParseCase{"UnescapedSpace", "file:///home/u/My File.txt\r\n", {"/home/u/My File.txt"}},
        ParseCase{"EscapedUtf8", "file:///home/u/R%C3%A9sum%c3%a9.txt\r\n", {"/home/u/R\u00e9sum\u00e9.txt"}},
        ParseCase{"UnescapedUtf8", "file:///home/u/R\u00e9sum\u00e9.txt\r\n", {"/home/u/R\u00e9sum\u00e9.txt"}},
        ParseCase{"EscapedSlash", "file:///a%2Fb\r\n", {"/a/b"}},
        ParseCase{"EscapedZeroByte", "file:///a%00b\r\nfile:///c\r\n", {"/c"}},
        ParseCase{"ZeroByte", "file:///a\0b\r\nfile:///c\r\n"s, {"/c"}},
        ParseCase{"NotHexadecimal", "file:///a%G1\r\nfile:///c\r\n", {"/c"}},
        ParseCase{"EscapeCutByTheLineEnd", "file:///a%4\r\nfile:///c\r\n", {"/c"}},
        ParseCase{"EscapeCutByTheBodyEnd", "file:///c\r\nfile:///a%4", {"/c"}},
        ParseCase{"LonePercent", "file:///a%\r\n", {}},
        ParseCase{"OtherScheme", "http://example.com/a\r\nsmb://server/share/b\r\n", {}},
        ParseCase{"OtherHost", "file://server/share/a\r\n", {}},
        ParseCase{"LocalhostPrefixIsAnotherHost", "file://localhost.example/a\r\n", {}},
        ParseCase{"QueryOrFragment", "file:///a?b\r\nfile:///a#b\r\n", {}},
        ParseCase{"NotAbsolute", "file:a\r\nfile://localhost\r\nfile://\r\nfile:\r\n", {}},
        ParseCase{"SchemeOnlyAsPrefix", "files:///a\r\nfil\r\n", {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(UriList, FormatsEscapedLinesEndedByCrLf) {
    // Escaping works on bytes: é is two of them in UTF-8 and becomes %C3%A9, while slashes and
    // -_.~ stay as they are.
    EXPECT_EQ(UriList::format({"/home/u/My File.txt", "/a-b_c.d~e/\u00e9"}),
              "file:///home/u/My%20File.txt\r\nfile:///a-b_c.d~e/%C3%A9\r\n");
}

TEST(UriList, FormatLeavesOutWhatNoFileUriNames) {
    // A relative path, an empty one and one with a zero byte are dropped without stopping the
    // list; parse would not give them back either.
    EXPECT_EQ(UriList::format({"relative/a", "", "/zero\0byte"s, "/b"}), "file:///b\r\n");
}

TEST(UriList, AwkwardPathsRoundTrip) {
    // Several would come back changed if they were written bare: a line break would split the
    // line, a trailing blank would be trimmed, %41 would be read as A, and a # or ? would make
    // parse drop the line.
    const Paths awkward = {"/",
                           "//double/leading",
                           "/trailing/",
                           "/ leading and trailing ",
                           "/100%",
                           "/%41%2F",
                           "/\u00e9/\u00fc/\u65e5\u672c",
                           "/line\r\nends\rand\nbreaks",
                           "/#fragment?query",
                           "/file:///inner",
                           "/localhost",
                           "/+=;,&@!$'()*[]:",
                           "/\t\x01\x7f",
                           "/\x80\xfe\xff not UTF-8",
                           "/-._~ unreserved"};
    const UriList::tParsed parsed = UriList::parse(UriList::format(awkward));
    EXPECT_EQ(parsed.paths, awkward);
    EXPECT_EQ(parsed.boundReached, B::eNone);
}

// Distinct names, /f0 upward, let a test tell which paths were kept.
std::string lines(size_t count) {
    std::string body;
    for (size_t i = 0; i < count; ++i) body += "file:///f" + std::to_string(i) + "\r\n";
    return body;
}

TEST(UriList, StopsAtTheMostPaths) {
    // Lines that yield no path may follow the last allowed one without reaching the bound.
    const UriList::tParsed all = UriList::parse(lines(UriList::kMaxPaths) + "# the end\r\nhttp://a/b\r\n");
    EXPECT_EQ(all.paths.size(), UriList::kMaxPaths);
    EXPECT_EQ(all.boundReached, B::eNone);

    const UriList::tParsed cut = UriList::parse(lines(UriList::kMaxPaths + 1));
    ASSERT_EQ(cut.paths.size(), UriList::kMaxPaths);
    EXPECT_EQ(cut.paths.back(), "/f" + std::to_string(UriList::kMaxPaths - 1));
    EXPECT_EQ(cut.boundReached, B::ePathCount);
}

// A comment line that fills the body up to `size` bytes once `tail` follows it.
std::string filledTo(size_t size, const std::string& tail) {
    const std::string lineEnd = "\r\n";
    // The filler is sized so that the whole is exactly `size`: for 100 bytes and a 30 byte tail, 1
    // + 67 + 2 + 30. `size` must be at least three more than the tail, or the unsigned subtraction
    // wraps.
    return "#" + std::string(size - tail.size() - lineEnd.size() - 1, 'x') + lineEnd + tail;
}

TEST(UriList, ReadsNoMoreThanTheLargestBody) {
    const std::string lastLine = "file:///unterminated-last-line";
    const UriList::tParsed whole = UriList::parse(filledTo(UriList::kMaxBodySize, lastLine));
    EXPECT_EQ(whole.paths, Paths{"/unterminated-last-line"});
    EXPECT_EQ(whole.boundReached, B::eNone);

    // The bound falls inside the second path line: only the line before it is read.
    const std::string crossing = "file:///crossing-the-bound\r\n";
    const std::string beforeCrossing = "file:///before\r\n";
    const size_t insideCrossing = 12;
    const std::string body =
        filledTo(UriList::kMaxBodySize + crossing.size() - insideCrossing, beforeCrossing + crossing);
    const UriList::tParsed cut = UriList::parse(body);
    EXPECT_EQ(cut.paths, Paths{"/before"});
    EXPECT_EQ(cut.boundReached, B::eBodySize);
}

}  // namespace
}  // namespace Orv::UIA
