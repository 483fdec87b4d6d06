#include "gp/common/Assertion.h"
#include "gp/common/FatalError.h"
#include "gp/common/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Orv::GP {
namespace {

class FatalErrorTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    // The options hold for the whole process, so a test that left throwing on would change how
    // fatal errors end in later tests.
    void TearDown() override {
        FatalErrorOptions::setThrows(false);
        FatalErrorOptions::setHooks({}, {});
    }
};

TEST_F(FatalErrorTest, ThrowOptionTurnsItIntoAnAssertion) {
    FatalErrorOptions::setThrows(true);
    EXPECT_THROW(GP_FATAL_ERROR("broken"), Assertion::exception);
    try {
        // Called directly, not through the macro, so that file and line are fixed and the whole
        // text can be compared.
        fatalError("Widget.cpp", 12, "bad state");
    } catch (const Assertion::exception& error) {
        EXPECT_STREQ(error.what(), "Assertion in Widget.cpp:12 bad state");
    }
}

// Texts that may be corrupt are not repeated: only plain ASCII under 1024 characters is shown.
TEST_F(FatalErrorTest, UnusableTextsAreLeftOut) {
    FatalErrorOptions::setThrows(true);
    // 1024 is the shortest length that is refused.
    std::string tooLong(1024, 'a');
    struct Case {
        const char* file;
        const char* message;
        const char* expected;
    } cases[] = {
        {"x.cpp", "caf\xC3\xA9", "Assertion in x.cpp:1"},
        {"x.cpp", tooLong.c_str(), "Assertion in x.cpp:1"},
        {"\xFF.cpp", "plain", "Assertion in :1 plain"},
    };
    // An unusable text is left out whole, not cut or cleaned: the accented letter costs the entire
    // message, and a bad file name leaves "in :1" while the good message stays.
    for (const Case& c : cases) {
        try {
            fatalError(c.file, 1, c.message);
            // Reached only if fatalError() returns, which must not go unnoticed.
            ADD_FAILURE() << "no throw";
        } catch (const Assertion::exception& error) {
            EXPECT_STREQ(error.what(), c.expected);
        }
    }
}

// The expression is simple enough for GoogleTest's own regular expressions on Windows, where "."
// stops at the end of a line: the box's answer stands on the one line between its text and the
// second hook's.
TEST_F(FatalErrorTest, ShowsTheErrorRunsTheHooksAndEndsWithCodeOne) {
    EXPECT_EXIT(
        {
            FatalErrorOptions::setHooks(
                [](const char* file, int line, const char* message, intptr_t value) {
                    std::fprintf(stderr, "before %s %d %s %ld\n", file, line, message, static_cast<long>(value));
                },
                [] { std::fprintf(stderr, "after\n"); });
            fatalError("Loop.cpp", 42, "no memory", 7);
        },
        testing::ExitedWithCode(1), "before Loop.cpp 42 no memory 7\n.*Error Loop.cpp:42\n\nno memory\n.*\nafter");
}

TEST_F(FatalErrorTest, AFatalErrorWhileReportingOneEndsAtOnce) {
    // The handler itself raises a fatal error. The anchored pattern allows "box shown" once and
    // nothing else, so the second error must neither open another box nor print its text. The
    // handler is set in the child and needs no reset in TearDown.
    EXPECT_EXIT(
        {
            setMessageBoxHandler([](std::string_view, eMessageBoxButtons, eMessageBoxResult, eMessageBoxIcon,
                                    const char*) -> eMessageBoxResult {
                std::fprintf(stderr, "box shown\n");
                fatalError("Box.cpp", 2, "again");
            });
            fatalError("Loop.cpp", 1, "first");
        },
        testing::ExitedWithCode(1), "^box shown\n$");
}

}  // namespace
}  // namespace Orv::GP
