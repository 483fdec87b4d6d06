/*
 * Drives the message box window by injected keys and clicks on the headless window system and
 * checks its answer, its drawing and its hold on input. Each test builds a request, opens a box
 * from it and acts on the box's headless side; an answer is recorded as the input arrives, and
 * run() then returns it. The box is a local of the test, so it is gone before the fixture releases
 * the application and stops the window system.
 */
#include "gp/common/MessageBox.h"
#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/platform/headless/HeadlessWindowImpl.h"
#include "uia/window/MainWindow.h"
#include "uia/window/MessageBoxWindow.h"
#include "uia/window/WindowSystem.h"

#include <gtest/gtest.h>

namespace Orv::UIA::Testing {
namespace {

// The program's resources carry the font the box is written in.
class ResourceModule : public AppModule {
public:
    ResourceModule() : AppModule(programResources()) {}
    bool init() override { return attachApplication(std::make_unique<Application>()); }
    void exit(bool) override { releaseApplication(); }
};

// Scan codes of the keys the box answers to.
enum : uint16_t { kEscape = 0x01, kTab = 0x0F, kEnter = 0x1C, kLeft = 0xE04B, kRight = 0xE04D };

// Builds the request for a set of buttons, turning the default result into the index of its
// button. The text has a line break and a long second line, so that both breaking and wrapping
// have work to do.
GP::tMessageBoxRequest request(GP::eMessageBoxButtons buttons, GP::eMessageBoxResult defaultResult) {
    GP::tMessageBoxRequest box;
    box.text = "The controller was not found.\nConnect it and click RESCAN to look for it again, or quit now.";
    box.caption = "Lumo Updater";
    box.buttons = GP::messageBoxButtons(buttons);
    box.defaultButton = GP::defaultButtonIndex(buttons, defaultResult);
    box.icon = GP::eMessageBoxIcon::eQuestion;
    return box;
}

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eHeadless));
        ASSERT_TRUE(module.init());
    }
    void TearDown() override {
        module.exit(true);
        WindowSystem::stop();
    }

    ResourceModule module;
};

// Enter gives the marked button, which starts as the default. The arrows and Tab move the mark:
// Left from Abort, the first of three, wraps round to Ignore, the last. Escape gives Cancel where
// there is one and OK where it stands alone; with Yes and No it gives nothing.
TEST_F(MessageBoxTest, KeysAnswerWithTheMarkedButtonOrTheEscapeAnswer) {
    using B = GP::eMessageBoxButtons;
    using R = GP::eMessageBoxResult;
    struct tCase {
        const char* name;
        B buttons;
        R defaultResult;
        std::vector<uint16_t> keys;
        // No value means that the box is still waiting after the keys.
        std::optional<R> expected;
    };
    const tCase cases[] = {
        {"EnterTakesTheDefault", B::eYesNo, R::eNo, {kEnter}, R::eNo},
        {"EscapeCancels", B::eOkCancel, R::eOk, {kEscape}, R::eCancel},
        {"EscapeWithOkAlone", B::eOk, R::eOk, {kEscape}, R::eOk},
        {"EscapeWithoutCancelDoesNothing", B::eYesNo, R::eYes, {kEscape}, std::nullopt},
        {"ArrowMovesTheMark", B::eYesNoCancel, R::eYes, {kRight, kEnter}, R::eNo},
        {"ArrowWrapsAround", B::eAbortRetryIgnore, R::eAbort, {kLeft, kEnter}, R::eIgnore},
        {"TabMovesTheMark", B::eRetryCancel, R::eRetry, {kTab, kEnter}, R::eCancel},
    };
    for (const tCase& boxCase : cases) {
        SCOPED_TRACE(boxCase.name);
        MessageBoxWindow box(request(boxCase.buttons, boxCase.defaultResult));
        ASSERT_TRUE(box.open());
        DETAIL::HeadlessWindowImpl* impl = DETAIL::HeadlessWindowImpl::of(box);
        for (uint16_t key : boxCase.keys) {
            impl->injectKey(key, true);
            impl->injectKey(key, false);
        }
        EXPECT_EQ(box.answer(), boxCase.expected);
        // An unanswered box is not run, because no further input would come to end it.
        if (boxCase.expected) {
            EXPECT_EQ(box.run(), *boxCase.expected);
        }
    }
}

TEST_F(MessageBoxTest, ClickOnAButtonAnswersWithIt) {
    MessageBoxWindow box(request(GP::eMessageBoxButtons::eYesNo, GP::eMessageBoxResult::eYes));
    ASSERT_TRUE(box.open());
    DETAIL::HeadlessWindowImpl* impl = DETAIL::HeadlessWindowImpl::of(box);
    // The buttons lie in the order of their set, so index 1 is No, which is not the default here;
    // the answer must therefore come from the click.
    const GP::Rect& no = box.buttonRects().at(1);
    // The click carries no position of its own, so the pointer is first moved 5 pixels inside the
    // button.
    impl->injectPointerMove(no.left + 5, no.top + 5);
    impl->injectButton(1, true);
    impl->injectButton(1, false);
    EXPECT_EQ(box.run(), GP::eMessageBoxResult::eNo);
}

TEST_F(MessageBoxTest, DrawsTheTextAndMarksTheDefaultButton) {
    // No, the second button, is the default, so a mark that simply sat on the first would be
    // noticed.
    MessageBoxWindow box(request(GP::eMessageBoxButtons::eYesNo, GP::eMessageBoxResult::eNo));
    ASSERT_TRUE(box.open());
    WindowSystem::current()->paintInvalidWindows();
    const Picture& screen = DETAIL::HeadlessWindowImpl::of(box)->screen();
    // Equal widths mean that the box is shown unscaled, so the button rectangles can be used as
    // screen positions.
    ASSERT_EQ(screen.width(), box.backBuffer().width());
    const GP::Rect& yes = box.buttonRects().at(0);
    const GP::Rect& no = box.buttonRects().at(1);
    // The default button's border is the marked colour, twice as thick as the other's.
    EXPECT_EQ(screen.pixelAt(no.left + 1, no.top + 1), 0xFF0078D7u);
    EXPECT_NE(screen.pixelAt(yes.left + 1, yes.top + 1), 0xFF0078D7u);
    // Some dark text was drawn above the buttons.
    int darkPixels = 0;
    for (int32_t y = 0; y < yes.top; ++y) {
        // The low byte is the blue channel; below 0x60 it counts as dark, which the blue of the
        // marked border, 0xD7, does not.
        for (int32_t x = 0; x < screen.width(); ++x) darkPixels += (screen.pixelAt(x, y) & 0xFF) < 0x60 ? 1 : 0;
    }
    EXPECT_GT(darkPixels, 100);
    // The two lines of the text are wrapped to the box's width.
    EXPECT_LE(screen.width(),
              MessageBoxWindow::kMaxTextWidth + MessageBoxWindow::kIconSize + 4 * MessageBoxWindow::kPadding);
}

TEST_F(MessageBoxTest, OtherWindowsGetNoInputWhileTheBoxRuns) {
    MainWindow other;
    WindowCreationParams params;
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize;
    params.rect = {0, 0, 50, 50};
    ASSERT_TRUE(other.create(params));
    MessageBoxWindow box(request(GP::eMessageBoxButtons::eOkCancel, GP::eMessageBoxResult::eOk));
    ASSERT_TRUE(box.open());
    DETAIL::HeadlessWindowImpl* boxImpl = DETAIL::HeadlessWindowImpl::of(box);
    DETAIL::HeadlessWindowImpl* otherImpl = DETAIL::HeadlessWindowImpl::of(other);
    // The box is made modal directly, as run() would wait for an answer inside the test.
    DETAIL::WindowImplCommon::setModalWindow(boxImpl);
    otherImpl->injectCloseButton();
    EXPECT_NE(other.impl(), nullptr);
    // The modal window is shared by all windows, so it is cleared before the box goes away. The
    // same close button then works, which shows that the modal box alone had held it back.
    DETAIL::WindowImplCommon::setModalWindow(nullptr);
    otherImpl->injectCloseButton();
    EXPECT_EQ(other.impl(), nullptr);
}

}  // namespace
}  // namespace Orv::UIA::Testing
