/*
 * Checks the text an Assertion::exception builds from file, line and message, including null
 * arguments, text too long for its buffer, and two exceptions alive at once.
 */
#include "gp/common/Assertion.h"

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

struct AssertionCase {
    const char* file;
    int line;
    const char* message;
    std::string expected;
};

class AssertionText : public testing::TestWithParam<AssertionCase> {};

TEST_P(AssertionText, FormatsFileLineAndMessage) {
    const AssertionCase& c = GetParam();
    Assertion::exception error(c.file, c.line, c.message);
    EXPECT_EQ(error.what(), c.expected);
}

// A null message drops the space before it as well, and a null file leaves its place empty but
// keeps the colon and the line.
INSTANTIATE_TEST_SUITE_P(Cases, AssertionText,
                         testing::Values(AssertionCase{"Init_GP.cpp", 55, "twice", "Assertion in Init_GP.cpp:55 twice"},
                                         AssertionCase{"Init_GP.cpp", 55, nullptr, "Assertion in Init_GP.cpp:55"},
                                         AssertionCase{nullptr, 7, nullptr, "Assertion in :7"}));

TEST(Assertion, TextIsCutToTheBufferAndStaysWithItsException) {
    std::string longMessage(3000, 'x');
    Assertion::exception first("a.cpp", 1, longMessage.c_str());
    Assertion::exception second("b.cpp", 2, "other");
    // Read after second was built, so a text buffer shared between exceptions would show the wrong
    // text here. The 18 characters compared next are exactly "Assertion in a.cpp".
    EXPECT_EQ(std::string(first.what()).size(), Assertion::exception::kMaxTextLength);
    EXPECT_EQ(std::string(first.what()).substr(0, 18), "Assertion in a.cpp");
    EXPECT_STREQ(second.what(), "Assertion in b.cpp:2 other");
}

}  // namespace
}  // namespace Orv::GP
