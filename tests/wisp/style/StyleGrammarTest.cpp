/*
 * Runs short stylesheet texts through parseText and checks the blocks, constants and error lines
 * that come back, with no widget involved. The table-driven suites set one fragment, a selector or
 * a value, into a fixed rule, so a failing case points at that fragment. The fault suite gives
 * whole texts, and checks both the messages and how many rules survive them. The single tests
 * after each table cover what a table row cannot express, such as line numbers, NaN and what is
 * left of a declaration that failed.
 */
#include "StyleTestSupport.h"
#include "tools/stylecheck/StyleDump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Orv::Wisp {
namespace {

using Testing::Parsed;
using Testing::parseText;
using Testing::stringError;

// ---- Selectors ------------------------------------------------------------------------------

struct SelectorCase {
    // Written without braces, because the test appends the declaration block itself.
    const char* selector;
    const char* expected;  // as the checker prints it: ancestors outward-in, then the subject
    // Packed counts, as the cases below show: element names in the top byte, then style names,
    // then states from 0x100, attribute conditions from 0x10 and type names in the lowest digit.
    // "tree<Bar>.Design::Bar#widgets" has one element, one style and two types, which gives
    // 0x01010002.
    uint32_t specificity;
};

class SelectorTest : public testing::TestWithParam<SelectorCase> {};

// The selector goes through a complete rule, then the parsed entry is turned back into text, so
// spacing and comments in the input must vanish while the meaning stays.
TEST_P(SelectorTest, TurnsIntoSubjectAndAncestors) {
    const SelectorCase& test = GetParam();
    // The declaration is needed: a rule with an empty body yields no block, and there would be no
    // selector to look at.
    Parsed result = parseText(std::string(test.selector) + " { width: 1 }");
    // The streamed front() is evaluated only when the check fails, which means when there is at
    // least one error, so an empty vector is not read.
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    ASSERT_EQ(result.blocks.size(), 1u);
    ASSERT_EQ(result.blocks[0].selectors.size(), 1u);
    const SelectorEntry& entry = result.blocks[0].selectors[0];
    EXPECT_EQ(Tools::StyleDump::selectorText(entry), test.expected);
    EXPECT_EQ(entry.specificity(), test.specificity);
}

// "*" adds nothing to the specificity, so "* Label" counts 0x1. States on an ancestor are dropped,
// and "Bar:over::Button" prints and weighs the same as "Bar::Button". A state word the parser does
// not know, as in "Label:hover", disappears without an error. Four conditions on one type give
// 0x41.
INSTANTIATE_TEST_SUITE_P(
    Selectors, SelectorTest,
    testing::Values(SelectorCase{"Bar#DesignWidget TextEdit", "Bar#DesignWidget TextEdit", 0x01000002},
                    SelectorCase{"tree<Bar>.Design::Bar#widgets", "tree<Bar>.Design::Bar#widgets", 0x01010002},
                    SelectorCase{"tree<Bar>.Design  ::  Bar#widgets", "tree<Bar>.Design::Bar#widgets", 0x01010002},
                    SelectorCase{"tree< Bar >", "tree<Bar>", 0x1},
                    SelectorCase{"Button#FirmwareUpdaterButtonAction:selected:over",
                                 "Button#FirmwareUpdaterButtonAction:selected:over", 0x01000201},
                    SelectorCase{"Button:!enabled", "Button:!enabled", 0x101},
                    SelectorCase{"Bar::Button", "Bar::Button", 0x2},
                    SelectorCase{"Bar:over::Button", "Bar::Button", 0x2},
                    SelectorCase{"Button.Style#Elem", "Button.Style#Elem", 0x01010001},
                    SelectorCase{"*.FirmwareUpdaterMainWidget", "*.FirmwareUpdaterMainWidget", 0x10000},
                    SelectorCase{"* Label", "* Label", 0x1},
                    SelectorCase{"Label.3d-look#-x", "Label.3d-look#-x", 0x01010001},
                    SelectorCase{"Bar[ background=error ]", "Bar[background=error]", 0x11},
                    SelectorCase{"Bar[a^=b][a$=c][a*=d][a!=e]", "Bar[a^=b][a$=c][a*=d][a!=e]", 0x41},
                    SelectorCase{"Label:hover", "Label", 0x1},
                    SelectorCase{"Bar /* a comment */\n  // another\n  Label", "Bar Label", 0x2}));

// One block holds three selectors and one list of two declarations, instead of three copies of the
// rule.
TEST(StyleGrammar, CommaSeparatedSelectorsShareTheDeclarations) {
    Parsed result = parseText("Button#A,\n  Button#B , Label { width: 1; height: 2; }");
    ASSERT_EQ(result.blocks.size(), 1u);
    EXPECT_EQ(result.blocks[0].selectors.size(), 3u);
    EXPECT_EQ(result.blocks[0].properties.size(), 2u);
    EXPECT_EQ(result.blocks[0].selectors[2].line, 1);
}

// ---- Values ---------------------------------------------------------------------------------

struct ValueCase {
    const char* value;
    tPropertyValue expected;
};

class ValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, ReadsKindAndUnit) {
    const ValueCase& test = GetParam();
    // The constant is defined for every case so that "$c" can resolve to 7px. The value has no ";"
    // after it, which also shows that "}" may end the last declaration.
    Parsed result = parseText("@define $c 7px;\nBar { p: " + std::string(test.value) + " }");
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    ASSERT_EQ(result.blocks.size(), 1u);
    ASSERT_EQ(result.blocks[0].properties.size(), 1u);
    // The comparison covers the stored kind and the unit as well as the number, so an integer 10
    // and a real 10 would not be equal.
    EXPECT_EQ(result.blocks[0].properties[0].value, test.expected)
        << Tools::StyleDump::valueText(result.blocks[0].properties[0].value);
}

// Taking auto keeps the exact type of the argument, and that type picks the kind stored: int32_t,
// float, an unsigned colour, bool or std::string.
tPropertyValue value(auto v, Property::eUnit unit) { return tPropertyValue{v, unit}; }

// Colour components keep their low eight bits: 300 is 0x12C and becomes 0x2C, and an alpha of 511
// becomes 0xFF. "#123" is read as the number 0x123, not as doubled digits, and "#A1B2C3D4" loses
// its top byte to a full alpha. 99999999999 does not fit int32_t and turns into a real. "yes" and
// "no" stay strings, unlike "true" and "false".
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    testing::Values(
        ValueCase{"10", value(int32_t{10}, Property::eNone)}, ValueCase{"10px", value(int32_t{10}, Property::ePixels)},
        ValueCase{"10 px", value(int32_t{10}, Property::ePixels)},
        ValueCase{"-1px", value(int32_t{-1}, Property::ePixels)}, ValueCase{"10.5px", value(10.5f, Property::ePixels)},
        ValueCase{"50%", value(int32_t{50}, Property::ePercent)}, ValueCase{"1e3", value(1000.0f, Property::eNone)},
        ValueCase{".5", value(0.5f, Property::eNone)}, ValueCase{"99999999999", value(99999999999.0f, Property::eNone)},
        ValueCase{"rgb(300, 0, 0)", value(0xFF2C0000u, Property::eColor)},
        ValueCase{"RGB ( 1 , 2 , 3 )", value(0xFF010203u, Property::eColor)},
        ValueCase{"rgba (0,0,0,128)", value(0x80000000u, Property::eColor)},
        ValueCase{"rgba(1, 2, 3, 511)", value(0xFF010203u, Property::eColor)},
        ValueCase{"#123", value(0xFF000123u, Property::eColor)},
        ValueCase{"#A1B2C3D4", value(0xFFB2C3D4u, Property::eColor)},
        ValueCase{"no", value(std::string("no"), Property::eString)},
        ValueCase{"yes", value(std::string("yes"), Property::eString)}, ValueCase{"true", value(true, Property::eBool)},
        ValueCase{"false", value(false, Property::eBool)},
        ValueCase{"url( 'Bg Status.png' )", value(std::string("Bg Status.png"), Property::eUrl)},
        ValueCase{"URL(\"a.png\")", value(std::string("a.png"), Property::eUrl)},
        ValueCase{"$c", value(int32_t{7}, Property::ePixels)}));

// The number reader takes "Inf" off the front of the word, and the letters left over are neither
// ";" nor "}".
TEST(StyleGrammar, AWordStartingWithInfIsARealFollowedByAnError) {
    Parsed result = parseText("Bar {\n  p: Information;\n}");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], stringError(2, "Expecting } or ;"));
}

TEST(StyleGrammar, InfinityAndNanAreReals) {
    Parsed result = parseText("Bar { a: -Infinity; b: nan }");
    ASSERT_EQ(result.blocks.size(), 1u);
    const auto& properties = result.blocks[0].properties;
    EXPECT_EQ(std::get<float>(properties[0].value.value), -INFINITY);
    // NaN is unequal to itself, so comparing whole values as the other tests do would fail.
    EXPECT_TRUE(std::isnan(std::get<float>(properties[1].value.value)));
}

TEST(StyleGrammar, ASecondDefineIsReportedOnceAndTheFirstValueStays) {
    Parsed result = parseText("@define $size 10;\n@define $size 20;\nBar { width: $size }");
    EXPECT_EQ(result.errors, std::vector<std::string>{stringError(2, "constant already defined")});
    ASSERT_EQ(result.blocks.size(), 1u);
    EXPECT_EQ(result.blocks[0].properties[0].value, value(int32_t{10}, Property::eNone));
    // The key has no "$", and the line is that of the define that took effect.
    EXPECT_EQ(result.constants.at("size").line, 1);
}

// ---- Faults: exact messages on exact lines ---------------------------------------------------

struct FaultCase {
    const char* text;
    std::vector<std::string> errors;  // "line|message" pairs, made into listener lines below
    size_t blocks;                    // rules that still came through
};

class FaultTest : public testing::TestWithParam<FaultCase> {};

// Each row's "line|message" pairs are turned into full listener lines before the comparison, which
// also fixes the order and the number of errors.
TEST_P(FaultTest, ReportsTheMessageOnItsLineAndRecovers) {
    const FaultCase& test = GetParam();
    Parsed result = parseText(test.text);
    std::vector<std::string> expected;
    for (const std::string& error : test.errors) {
        size_t bar = error.find('|');
        expected.push_back(stringError(std::stoi(error.substr(0, bar)), error.substr(bar + 1)));
    }
    // Faults in the text do not make the parse itself fail; they show up only in the errors.
    EXPECT_TRUE(result.parsed);
    EXPECT_EQ(result.errors, expected);
    EXPECT_EQ(result.blocks.size(), test.blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    testing::Values(
        // "#" before "." ends the simple selector after the element name.
        FaultCase{
            "Button#Elem.Style { width: 1 }\nLabel { width: 2 }", {"1|Expecting selector relation operator or {"}, 1},
        FaultCase{"Bar {\n  width: 1\n  height: 2\n}\nLabel { width: 2 }", {"3|Expecting } or ;"}, 1},
        FaultCase{"Label { width: 2 }\nBar {\n  width: 1;\n", {"4|Expecting } or ;"}, 1},
        FaultCase{"Bar { width: rgb(1, 2); }", {"1|invalid color declaration"}, 1},
        FaultCase{"Bar { width: rgba(1, 2, 3); }", {"1|invalid color declaration"}, 1},
        FaultCase{"Bar { width: $missing; }", {"1|use of undefined constant missing"}, 1},
        FaultCase{"\n123 {}\nBar { width: 1 }", {"2|Expecting statement, whitespace or eoi"}, 1},
        FaultCase{"Bar { image: url(x.png) }", {"1|Expecting string"}, 1},
        FaultCase{"Bar { image: url('x.png\n}", {"1|Expecting '"}, 1},
        FaultCase{"Bar[state] { width: 1 }", {"1|Expecting keyword"}, 1},
        FaultCase{"Bar[] { width: 1 }", {"1|Expecting attribute declaration"}, 1},
        FaultCase{"Bar[state=] { width: 1 }", {"1|Expecting Identifier"}, 1},
        FaultCase{"Bar: { width: 1 }", {"1|Expecting Identifier", "1|Expecting selector relation operator or {"}, 0},
        FaultCase{"@import x;\nBar { width: 1 }", {"1|Expecting URL"}, 1},
        FaultCase{"@define x 1;\nBar { width: 1 }", {"1|Expecting unnamed-rule"}, 1},
        FaultCase{"@define $x 1\nBar { width: 1 }", {"2|Expecting ;"}, 0},
        FaultCase{"Bar { width 1 }\nLabel { width: 2 }", {"1|Expecting :"}, 2},
        // Lines are counted once however the parser backtracks: rules ending in ";" and a line
        // end, comments over several lines and line ends of every kind.
        FaultCase{"A {\n  a: 1;\n}\nB {\n  b: 2;\n}\r\n/* one\ntwo */\r// three\nC.x#y.z { }",
                  {"10|Expecting selector relation operator or {"},
                  2}));

// The declaration keeps its colour kind with the value 0, whose alpha byte is zero too, so it
// differs from opaque black, 0xFF000000.
TEST(StyleGrammar, AColourWithTheWrongNumberOfComponentsIsZero) {
    Parsed result = parseText("Bar { background-color: rgb(1, 2); }");
    ASSERT_EQ(result.blocks.size(), 1u);
    EXPECT_EQ(result.blocks[0].properties[0].value, value(0u, Property::eColor));
}

// In contrast to a malformed colour, the value falls back to a default-constructed one, and the
// width before it is untouched.
TEST(StyleGrammar, ADeclarationThatFailsKeepsItsNameWithAZeroValue) {
    Parsed result = parseText("Bar { width: 1; image: url(x) }");
    ASSERT_EQ(result.blocks.size(), 1u);
    ASSERT_EQ(result.blocks[0].properties.size(), 2u);
    EXPECT_EQ(result.blocks[0].properties[1].name, GP::InternedName("image"));
    EXPECT_EQ(result.blocks[0].properties[1].value, tPropertyValue{});
}

// The condition is stored under an empty name instead of being dropped. Without it the selector
// would be a plain "Bar" and would apply to every Bar.
TEST(StyleGrammar, AnAttributeConditionThatCannotBeReadNeverPasses) {
    Parsed result = parseText("Bar[state=] { width: 1 }");
    ASSERT_EQ(result.blocks.size(), 1u);
    const AttributeConditions& conditions = result.blocks[0].selectors[0].attributes;
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_TRUE(conditions.begin()->first.empty());
}

// By the time "height" is met, the selector Bar and its width are already read. Both must be
// thrown away, or the Label block would have two selectors or two widths.
TEST(StyleGrammar, AFailedRuleDoesNotLendItsSelectorsToTheNextRule) {
    Parsed result = parseText("Bar { width: 1 height: 2 }\nLabel { width: 3 }");
    ASSERT_EQ(result.blocks.size(), 1u);
    ASSERT_EQ(result.blocks[0].selectors.size(), 1u);
    EXPECT_EQ(result.blocks[0].selectors[0].typeName, GP::InternedName("Label"));
    EXPECT_EQ(result.blocks[0].properties.size(), 1u);
    EXPECT_EQ(result.blocks[0].properties[0].line, 2);
}

TEST(StyleGrammar, RulesAndDeclarationsCarryTheLineOfTheirStatement) {
    Parsed result = parseText("// head\n\nBar,\nLabel {\n  width: 1;\n}\nButton { x: 1 }");
    ASSERT_EQ(result.blocks.size(), 2u);
    EXPECT_EQ(result.blocks[0].selectors[0].line, 3);
    EXPECT_EQ(result.blocks[0].selectors[1].line, 3);
    EXPECT_EQ(result.blocks[0].properties[0].line, 3);
    EXPECT_EQ(result.blocks[1].selectors[0].line, 7);
    EXPECT_EQ(result.blocks[0].selectors[0].fileName, GP::InternedName(StyleParser2::kStringFileName));
}

// A lone ";" is accepted as an empty declaration, so neither rule gives an error or a block.
TEST(StyleGrammar, AnEmptyRuleContributesNothing) {
    Parsed result = parseText("Bar { }\nLabel {;}");
    EXPECT_TRUE(result.errors.empty());
    EXPECT_TRUE(result.blocks.empty());
}

}  // namespace
}  // namespace Orv::Wisp
