/*
 * Runs StyleParser2 over raw byte streams, files on disk and strings, and compares its return
 * value, blocks and errors with what each text should give. The encoding cases come from one
 * table; the import cases write small stylesheets into a temporary folder, and one more takes its
 * import from FakeStyleResources. An ErrorLines has to be made before the parse, since it collects
 * lines only while it lives.
 */
#include "StyleTestSupport.h"

#include "wisp/style/StyleSheet.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>
#include <vector>

namespace Orv::Wisp {
namespace {

using Testing::ErrorLines;
using Testing::FakeStyleResources;
using Testing::MemoryStream;

// ---- Encodings --------------------------------------------------------------------------------

struct EncodingCase {
    std::string bytes;
    int32_t encoding;
    // The expected return value. True does not mean free of errors: the last case returns true
    // with one error and no blocks.
    bool parsed;
    // Whole listener lines. The path before the colon stays empty although the stream is parsed
    // under the name skin.txt.
    std::vector<std::string> errors;
    size_t blocks;
};

class EncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, DetectsTheMarkAndParsesOnlyEightBitText) {
    const EncodingCase& test = GetParam();
    ErrorLines lines;
    StyleParser2 parser;
    MemoryStream stream(test.bytes);
    EXPECT_EQ(parser.processStream(stream, "skin.txt"), test.parsed);
    // Holds for refused text too: the mark's number stays readable after processStream has
    // returned false.
    EXPECT_EQ(parser.encoding(), test.encoding);
    EXPECT_EQ(lines.lines, test.errors);
    EXPECT_EQ(parser.blocks().size(), test.blocks);
}

using namespace std::string_literals;

// The s suffix keeps zero bytes: without it FF FE 41 00 would end at the zero and become the
// three-byte case below. The first literal is split because the B and a of Bar are hex digits and
// would be swallowed by the \xBF escape.
INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodingTest,
    testing::Values(
        EncodingCase{"\xEF\xBB\xBF"
                     "Bar { width: 1 }",
                     1,
                     true,
                     {},
                     1},
        EncodingCase{"Bar { width: 1 }", 0, true, {}, 1},
        EncodingCase{"\xFF\xFE\x41\x00"s, 3, false, {"Stylesheet error: :0 - Unsupported buffer encoding"}, 0},
        EncodingCase{"\xFE\xFF\x00\x41"s, 2, false, {"Stylesheet error: :0 - Unsupported buffer encoding"}, 0},
        EncodingCase{"\xFF\xFE\x00\x00"s, 5, false, {"Stylesheet error: :0 - Unsupported buffer encoding"}, 0},
        EncodingCase{"\x00\x00\xFE\xFF"s, 4, false, {"Stylesheet error: :0 - Unsupported buffer encoding"}, 0},
        // Three bytes are too few to tell a mark: they are read as text.
        EncodingCase{"\xFF\xFE\x41",
                     0,
                     true,
                     {"Stylesheet error: :1 - PARSER ERROR at line 1: Expecting statement, whitespace or eoi"},
                     0}));

// ---- Files and imports ------------------------------------------------------------------------

class StyleImportTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name gives each test of the fixture its own folder, so their main.txt files
        // never meet.
        m_folder = std::filesystem::temp_directory_path() /
                   ("wisp-style-imports-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder / "parts");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Replaces a file of the same name. The temporary stream closes at the end of its statement,
    // so the text is on disk before a parser opens it. The folder must already exist.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path m_folder;
};

TEST_F(StyleImportTest, ImportsBesideTheImportingFileComeFirstAndShareConstants) {
    write("parts/colours.txt", "@define $red #FF0000;\nLabel { width: 1 }\n");
    // The sheet itself holds one backslash, which must work as a folder separator on every
    // platform.
    std::filesystem::path main =
        write("main.txt", "@import url('parts\\colours.txt');\nBar { background-color: $red }\n");
    ErrorLines lines;
    StyleParser2 parser;
    ASSERT_TRUE(parser.processFile(main));
    EXPECT_TRUE(lines.lines.empty()) << lines.lines.front();
    ASSERT_EQ(parser.blocks().size(), 2u);
    // The imported block comes first and carries the bare file name, without parts.
    EXPECT_EQ(parser.blocks()[0].selectors[0].fileName, GP::InternedName("colours.txt"));
    // #FF0000 gains a full alpha byte on top, giving 0xFFFF0000.
    EXPECT_EQ(parser.blocks()[1].properties[0].value, (tPropertyValue{0xFFFF0000u, Property::eColor}));
}

TEST_F(StyleImportTest, ARecursiveImportIsReportedOnTheImportingLine) {
    std::filesystem::path main = write("loop.txt", "Bar { width: 1 }\n@import url(\"loop.txt\");\n");
    ErrorLines lines;
    StyleParser2 parser;
    ASSERT_TRUE(parser.processFile(main));
    EXPECT_EQ(lines.lines,
              std::vector<std::string>{"Stylesheet error: " + main.string() +
                                       ":2 - PARSER ERROR at line 2: recursive import of stylesheet loop.txt"});
    // Bar counts twice: once from the file itself and once from its first import of itself. Only
    // the import inside that copy is refused, hence the single error.
    EXPECT_EQ(parser.blocks().size(), 2u);
}

TEST_F(StyleImportTest, AMissingImportNamesThePathTried) {
    std::filesystem::path main = write("main.txt", "\n@import url('missing.txt');\n");
    ErrorLines lines;
    StyleParser2 parser;
    // A failed import is reported as an error, but the importing file still counts as parsed.
    ASSERT_TRUE(parser.processFile(main));
    EXPECT_EQ(lines.lines, std::vector<std::string>{"Stylesheet error: " + main.string() +
                                                    ":2 - PARSER ERROR at line 2: Failed to import stylesheet " +
                                                    (m_folder / "missing.txt").string()});
}

TEST_F(StyleImportTest, ErrorsInsideAnImportAreRecordedUnderItsPath) {
    std::filesystem::path part = write("part.txt", "Bar {\n  width 1 }\n");
    std::filesystem::path main = write("main.txt", "@import url('part.txt');\n");
    StyleParser2 parser;
    ErrorLines lines;
    ASSERT_TRUE(parser.processFile(main));
    // Errors are keyed by path, then by line. The importing file gets no entry of its own.
    ASSERT_EQ(parser.errors().size(), 1u);
    EXPECT_EQ(parser.errors().begin()->first, part.string());
    EXPECT_EQ(parser.errors().begin()->second.begin()->first, 2);
}

// An import reads only what lies beside the importing file: never a path of its own (absolute, or
// from the working directory), never above the importing file's folder, never a FIFO whose open
// would block the start.
TEST_F(StyleImportTest, ImportsStayInsideTheImportingFilesFolder) {
    // A valid sheet that really exists, so a refusal cannot come from a missing file, and a
    // wrongly accepted import would show up as a block.
    write("outside.txt", "Label { width: 1 }\n");
    const std::filesystem::path inner = m_folder / "parts";
    // The last name starts inside the folder, but x/.. cancels out and leaves ../outside.txt.
    std::vector<std::string> refused = {(m_folder / "outside.txt").string(), "../outside.txt", "x/../../outside.txt"};
#if !defined(_WIN32)  // FIFOs are POSIX's
    // The FIFO lies beside main.txt, so its location alone does not rule it out. It has no writer,
    // so a parser that opened it for reading would hang here.
    ASSERT_EQ(mkfifo((inner / "fifo.txt").c_str(), 0600), 0);
    refused.push_back("fifo.txt");
#endif
    for (const std::string& name : refused) {
        SCOPED_TRACE(name);
        std::filesystem::path main = write("parts/main.txt", "@import url('" + name + "');\n");
        ErrorLines lines;
        StyleParser2 parser;
        ASSERT_TRUE(parser.processFile(main));
        EXPECT_TRUE(parser.blocks().empty());
        ASSERT_EQ(lines.lines.size(), 1u);
        EXPECT_NE(lines.lines[0].find("Failed to import stylesheet"), std::string::npos) << lines.lines[0];
    }
}

TEST(StyleImport, ABoundParserImportsStylesheetResourcesOnce) {
    FakeStyleResources resources;
    resources.stylesheets["Base.txt"] = "Label { width: 1 }";
    StyleSheet sheet(&resources);
    ErrorLines lines;
    StyleParser2 parser(&sheet);
    ASSERT_TRUE(parser.processString("@import url('Base.txt');\n@import url('Base.txt');\n"));
    // The second import is refused although the first has long finished: a bound parser remembers
    // imported names, not just those still being read.
    EXPECT_EQ(parser.blocks().size(), 1u);
    EXPECT_EQ(lines.lines,
              std::vector<std::string>{
                  "Stylesheet error: :2 - PARSER ERROR at line 2: recursive import of stylesheet Base.txt"});
}

TEST(StyleParser, AFileThatCannotBeOpenedFailsWithoutAMessage) {
    ErrorLines lines;
    StyleParser2 parser;
    // Unlike a missing import, a missing main file shows only in the return value, so callers must
    // check it.
    EXPECT_FALSE(parser.processFile("/nonexistent/folder/styles.txt"));
    EXPECT_TRUE(lines.lines.empty());
}

}  // namespace
}  // namespace Orv::Wisp
