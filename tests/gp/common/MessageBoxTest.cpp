/*
 * Follows a message box request along its possible routes: a replacement handler that answers
 * alone, a presenter that receives the resolved request, or, with neither set, text on stderr and
 * the default button as the answer. The table covers how a requested result is mapped to a button
 * index, which the presenter route uses as well.
 */
#include "gp/common/MessageBox.h"

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

using B = eMessageBoxButtons;
using R = eMessageBoxResult;

class MessageBoxTest : public testing::Test {
protected:
    // Both callbacks are process-wide and may refer to locals of the test, so they must not stay
    // set after it.
    void TearDown() override {
        setMessageBoxHandler({});
        setMessageBoxPresenter({});
    }
};

struct DefaultCase {
    B buttons;
    R requested;
    // Position in the list that messageBoxButtons() returns for the set, not a value of the result
    // enumeration.
    size_t index;
};

class DefaultButton : public testing::TestWithParam<DefaultCase> {};

// Without a display the box answers its default button, so the mapping is what the user gets.
TEST_P(DefaultButton, IsTheButtonOfTheRequestedResultElseTheFirst) {
    const DefaultCase& c = GetParam();
    EXPECT_EQ(defaultButtonIndex(c.buttons, c.requested), c.index);
    testing::internal::CaptureStderr();
    R answer = showMessageBox("Go on?", c.buttons, c.requested, eMessageBoxIcon::eQuestion, "Caption");
    std::string printed = testing::internal::GetCapturedStderr();
    // Ties the two functions together: the index must be valid for the list of the same set, even
    // for the unknown set 9, which therefore needs at least one button.
    EXPECT_EQ(answer, messageBoxButtons(c.buttons)[c.index]);
    EXPECT_NE(printed.find("Caption: Go on?"), std::string::npos) << printed;
}

// A result that the set does not offer falls back to index 0, as with eOk asked of eYesNoCancel.
// The value 9 is no enumerator and must be handled the same way.
INSTANTIATE_TEST_SUITE_P(
    EverySet, DefaultButton,
    testing::Values(DefaultCase{B::eOk, R::eOk, 0}, DefaultCase{B::eOk, R::eCancel, 0},
                    DefaultCase{B::eOkCancel, R::eOk, 0}, DefaultCase{B::eOkCancel, R::eCancel, 1},
                    DefaultCase{B::eYesNo, R::eYes, 0}, DefaultCase{B::eYesNo, R::eNo, 1},
                    DefaultCase{B::eYesNoCancel, R::eNo, 1}, DefaultCase{B::eYesNoCancel, R::eCancel, 2},
                    DefaultCase{B::eYesNoCancel, R::eOk, 0}, DefaultCase{B::eRetryCancel, R::eRetry, 0},
                    DefaultCase{B::eRetryCancel, R::eCancel, 1}, DefaultCase{B::eAbortRetryIgnore, R::eAbort, 0},
                    DefaultCase{B::eAbortRetryIgnore, R::eRetry, 1}, DefaultCase{B::eAbortRetryIgnore, R::eIgnore, 2},
                    DefaultCase{static_cast<B>(9), R::eYes, 0}));

TEST_F(MessageBoxTest, ReplacementHandlerAnswersAloneWithTheCallersArguments) {
    bool presented = false;
    // Set just to prove that it is bypassed: with a handler in place the presenter must not be
    // called.
    setMessageBoxPresenter([&](const tMessageBoxRequest&) {
        presented = true;
        return R::eCancel;
    });
    setMessageBoxHandler(
        [](std::string_view text, B buttons, R defaultResult, eMessageBoxIcon icon, const char* caption) {
            EXPECT_EQ(text, "Quit?");
            EXPECT_EQ(buttons, B::eYesNo);
            EXPECT_EQ(defaultResult, R::eNo);
            EXPECT_EQ(icon, eMessageBoxIcon::eQuestion);
            // The handler gets the arguments unresolved, so a caption left out arrives as null and
            // not as the application's name.
            EXPECT_EQ(caption, nullptr);
            return R::eYes;
        });
    EXPECT_EQ(showMessageBox("Quit?", B::eYesNo, R::eNo, eMessageBoxIcon::eQuestion), R::eYes);
    EXPECT_FALSE(presented);
}

TEST_F(MessageBoxTest, PresenterGetsTheResolvedRequestWithBrokenUtf8Dropped) {
    tMessageBoxRequest seen;
    setMessageBoxPresenter([&](const tMessageBoxRequest& request) {
        seen = request;
        return R::eYes;
    });
    // A bad lead byte, an overlong form, a surrogate and a cut-off sequence go; "(" stays.
    EXPECT_EQ(showMessageBox("ok\xC3(\xE2\x82\xAC\xC0\xAF\xED\xA0\x80!\xE2\x82", B::eYesNo, R::eNo,
                             eMessageBoxIcon::eWarning, "Cap\xFFtion"),
              R::eYes);
    // C3 calls for a continuation byte and "(" is none, so C3 alone is dropped. E2 82 AC is a
    // complete sequence and stays, while the E2 82 at the end lacks its third byte and goes.
    EXPECT_EQ(seen.text, "ok(\xE2\x82\xAC!");
    EXPECT_EQ(seen.caption, "Caption");
    EXPECT_EQ(seen.buttons, (std::vector<R>{R::eYes, R::eNo}));
    // eNo was requested and is the second button of the set, so the presenter gets index 1 and not
    // the result itself.
    EXPECT_EQ(seen.defaultButton, 1u);
    EXPECT_EQ(seen.icon, eMessageBoxIcon::eWarning);
}

}  // namespace
}  // namespace Orv::GP
