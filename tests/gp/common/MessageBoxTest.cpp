#include "gp/common/MessageBox.h"

#include <gtest/gtest.h>

namespace Orv::GP {
namespace {

using B = eMessageBoxButtons;
using R = eMessageBoxResult;

class MessageBoxTest : public testing::Test {
protected:
    void TearDown() override {
        setMessageBoxHandler({});
        setMessageBoxPresenter({});
    }
};

struct DefaultCase {
    B buttons;
    R requested;
    size_t index;
};

class DefaultButton : public testing::TestWithParam<DefaultCase> {};

// Without a display the box answers its default button, so the mapping is what the user gets.
TEST_P(DefaultButton, IsTheButtonOfTheRequestedResultElseTheFirst) {
    const DefaultCase& c = GetParam();
    EXPECT_EQ(defaultButtonIndex(c.buttons, c.requested), c.index);
    testing::internal::CaptureStderr();
    R answer = showMessageBox("Go on?", c.buttons, c.requested, eMessageBoxIcon::Question, "Caption");
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, messageBoxButtons(c.buttons)[c.index]);
    EXPECT_NE(printed.find("Caption: Go on?"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    EverySet, DefaultButton,
    testing::Values(DefaultCase{B::Ok, R::Ok, 0}, DefaultCase{B::Ok, R::Cancel, 0}, DefaultCase{B::OkCancel, R::Ok, 0},
                    DefaultCase{B::OkCancel, R::Cancel, 1}, DefaultCase{B::YesNo, R::Yes, 0},
                    DefaultCase{B::YesNo, R::No, 1}, DefaultCase{B::YesNoCancel, R::No, 1},
                    DefaultCase{B::YesNoCancel, R::Cancel, 2}, DefaultCase{B::YesNoCancel, R::Ok, 0},
                    DefaultCase{B::RetryCancel, R::Retry, 0}, DefaultCase{B::RetryCancel, R::Cancel, 1},
                    DefaultCase{B::AbortRetryIgnore, R::Abort, 0}, DefaultCase{B::AbortRetryIgnore, R::Retry, 1},
                    DefaultCase{B::AbortRetryIgnore, R::Ignore, 2}, DefaultCase{static_cast<B>(9), R::Yes, 0}));

TEST_F(MessageBoxTest, ReplacementHandlerAnswersAloneWithTheCallersArguments) {
    bool presented = false;
    setMessageBoxPresenter([&](const tMessageBoxRequest&) {
        presented = true;
        return R::Cancel;
    });
    setMessageBoxHandler(
        [](std::string_view text, B buttons, R defaultResult, eMessageBoxIcon icon, const char* caption) {
            EXPECT_EQ(text, "Quit?");
            EXPECT_EQ(buttons, B::YesNo);
            EXPECT_EQ(defaultResult, R::No);
            EXPECT_EQ(icon, eMessageBoxIcon::Question);
            EXPECT_EQ(caption, nullptr);
            return R::Yes;
        });
    EXPECT_EQ(showMessageBox("Quit?", B::YesNo, R::No, eMessageBoxIcon::Question), R::Yes);
    EXPECT_FALSE(presented);
}

TEST_F(MessageBoxTest, PresenterGetsTheResolvedRequestWithBrokenUtf8Dropped) {
    tMessageBoxRequest seen;
    setMessageBoxPresenter([&](const tMessageBoxRequest& request) {
        seen = request;
        return R::Yes;
    });
    // A bad lead byte, an overlong form, a surrogate and a cut-off sequence go; "(" stays.
    EXPECT_EQ(showMessageBox("ok\xC3(\xE2\x82\xAC\xC0\xAF\xED\xA0\x80!\xE2\x82", B::YesNo, R::No,
                             eMessageBoxIcon::Warning, "Cap\xFFtion"),
              R::Yes);
    EXPECT_EQ(seen.text, "ok(\xE2\x82\xAC!");
    EXPECT_EQ(seen.caption, "Caption");
    EXPECT_EQ(seen.buttons, (std::vector<R>{R::Yes, R::No}));
    EXPECT_EQ(seen.defaultButton, 1u);
    EXPECT_EQ(seen.icon, eMessageBoxIcon::Warning);
}

}  // namespace
}  // namespace Orv::GP
