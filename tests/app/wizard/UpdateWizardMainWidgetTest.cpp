/*
 * Drives the updater's wizard from the search for a controller to its final screens and checks
 * state, texts, button visibility, focus mark and style attributes on the way. A settings string
 * such as "revision=0x0044,fault=detach-fails" decides what the plugged-in controller is and where
 * it fails; start() then brings up the wizard, whose first search meets whatever is plugged in by
 * then. Clicks, keys and direct calls stand for the user. Switching into update mode runs on a
 * helper thread, so what a screen shows during the call is checked straight after the click,
 * before settle() or runUntilState() lets the call finish. Parameterized suites cover keys, serial
 * numbers, error codes and overlay sizes.
 */
#include "tests/app/wizard/WizardTestFixture.h"

namespace Orv {
namespace {

// Runs the same checks on the screen at the start and on the screen after one RESCAN, which proves
// that a search without a result leaves no trace. A controller plugged in afterwards must still be
// found by the next click.
TEST_F(WizardTest, WithoutAControllerTheConnectScreenStaysAndRescanChangesNothing) {
    start();
    EXPECT_EQ(searches, 1) << "the search runs at once";
    // The click stands at the end of the body, so the second pass looks at the screen that the
    // first RESCAN left. The second RESCAN is covered only by the search count after the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "at start" : "after RESCAN");
        EXPECT_EQ(wizard->wizardState(), State::eNoDevice);
        EXPECT_EQ(message(), "Please connect your Arden Q32 and click RESCAN.");
        EXPECT_EQ(value(0).text(), "0.4.5") << "the newest revision without a variant code";
        EXPECT_EQ(value(1).text(), "-");
        EXPECT_EQ(value(2).text(), "-");
        EXPECT_EQ(text("FirmwareUpdaterButtonAction"), "RESCAN");
        EXPECT_TRUE(showing("FirmwareUpdaterButtonAction"));
        EXPECT_TRUE(showing("FirmwareUpdaterButtonQuit"));
        EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterButtonAction"), "hasFocus"), "true");
        EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterButtonQuit"), "hasFocus"), "false");
        EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterInfoPanel"), "background"), "info");
        EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterInfoPanelIcon"), "icon"), "error");
        EXPECT_TRUE(showing("FirmwareUpdaterInfoPanelIcon"));
        EXPECT_FALSE(showing("FirmwareUpdaterSpinningProgressWheel"));
        EXPECT_TRUE(showing("FirmwareUpdaterFirmwarePanelDeviceImageOverlay"));
        click("FirmwareUpdaterButtonAction");
        settle();
    }
    // One search at the start and one for each of the two clicks in the loop: 1 + 2 = 3.
    EXPECT_EQ(searches, 3);

    // Revision 0x0044 is shown as 0.4.4, one step below the newest 0.4.5, so this controller
    // counts as outdated and its revision is marked "fail".
    plugInController("revision=0x0044,serial=AQ32-0044");
    click("FirmwareUpdaterButtonAction");
    settle();
    EXPECT_EQ(wizard->wizardState(), State::eUpdateAvailable);
    EXPECT_EQ(message(),
              "A firmware update is available for your Arden Q32. To update the firmware now, click UPDATE. To "
              "update the firmware later, click QUIT.");
    EXPECT_EQ(value(1).text(), "0.4.4");
    EXPECT_EQ(value(2).text(), "AQ32-0044");
    EXPECT_EQ(attributeOf(value(1), "state"), "fail");
    EXPECT_EQ(text("FirmwareUpdaterButtonAction"), "UPDATE");
    EXPECT_FALSE(showing("FirmwareUpdaterFirmwarePanelDeviceImageOverlay"));
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterFirmwarePanelDeviceImage"), "product"), "Lumo");
}

TEST_F(WizardTest, AnUpToDateControllerLeavesOnlyQuit) {
    // 0x0045 is 0.4.5, the newest revision itself: an equal revision is enough to count as up to
    // date.
    plugInController("revision=0x0045");
    start();
    EXPECT_EQ(wizard->wizardState(), State::eUpToDate);
    EXPECT_EQ(message(), "Currently there is no newer firmware for your Arden Q32.");
    EXPECT_EQ(attributeOf(value(1), "state"), "success");
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterInfoPanel"), "background"), "ok");
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterInfoPanelIcon"), "icon"), "ok");
    EXPECT_FALSE(showing("FirmwareUpdaterButtonAction"));
    // The hidden button keeps a text of its own, so a check of the text alone would not tell that
    // the button is gone; the visibility is checked separately above.
    EXPECT_EQ(text("FirmwareUpdaterButtonAction"), "<disabled>");
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterButtonQuit"), "hasFocus"), "true");
    wizard->onAction();  // no button is left for it, and it does nothing
    EXPECT_FALSE(wizard->callRunning());
    // Still the one search of the start: the direct call to onAction() has not set off another.
    EXPECT_EQ(searches, 1);
    EXPECT_FALSE(quitting());
    click("FirmwareUpdaterButtonQuit");
    settle();  // it looks for another controller that needs an update first
    EXPECT_TRUE(quitting());
}

// Follows one good update through its three phases. The buttons are visible but disabled during
// the switch, hidden during the download, and at the end only Quit comes back, with the text
// FINISH.
TEST_F(WizardTest, AnUpdateRunsToTheFinishedScreenWithQuitHiddenAndIgnoredMeanwhile) {
    plugInController("revision=0x0044");
    start();
    ASSERT_EQ(wizard->wizardState(), State::eUpdateAvailable);
    click("FirmwareUpdaterButtonAction");
    // This and the checks down to runUntilState() must come before any settling, because they
    // describe the screen while the call is still running.
    EXPECT_TRUE(wizard->callRunning()) << "the switch into update mode runs on the helper thread";
    EXPECT_EQ(message(), "Switching the Arden Q32 into update mode\u2026");
    for (const char* button : {"FirmwareUpdaterButtonAction", "FirmwareUpdaterButtonQuit"}) {
        EXPECT_TRUE(showing(button)) << button;
        EXPECT_FALSE(widget(button)->isEnabledInEffect()) << button << " is drawn disabled while the switch runs";
    }
    EXPECT_TRUE(wheel().spinning());
    // Called directly and not by a click, so the refusal has to come from the wizard itself and
    // not from the disabled button.
    wizard->onQuit();
    EXPECT_FALSE(quitting()) << "buttons wait for the switch";
    runUntilState(State::eUpdating);
    EXPECT_EQ(message(), "Please stand by while your Arden Q32 is being updated and do not disconnect it from USB.");
    EXPECT_FALSE(showing("FirmwareUpdaterButtonAction"));
    EXPECT_FALSE(showing("FirmwareUpdaterButtonQuit"));
    EXPECT_FALSE(showing("FirmwareUpdaterInfoPanelIcon"));
    EXPECT_TRUE(showing("FirmwareUpdaterSpinningProgressWheel"));
    EXPECT_EQ(attributeOf(value(1), "state"), "neutral");
    // The button is hidden by now, so again only a direct call can reach the wizard's own refusal.
    wizard->onQuit();
    EXPECT_FALSE(quitting()) << "Quit is ignored while updating";
    wizard->showAbout();
    // The count is taken after the overlay has opened, so both ticks counted below fall under it:
    // exactly two more, none lost and none doubled.
    const int32_t ticksBefore = wheel().tickCount();
    tick();
    tick();
    EXPECT_EQ(wheel().tickCount(), ticksBefore + 2) << "the wheel turns under the About overlay";
    click("FirmwareUpdaterOverlay");

    runUntilState(State::eFinished);
    EXPECT_EQ(message(), "The firmware of your Arden Q32 was successfully updated.");
    // The controller's own revision is read anew after the update: it has gone from 0.4.4 to 0.4.5
    // and now equals the newest one above it.
    EXPECT_EQ(value(1).text(), "0.4.5");
    EXPECT_EQ(value(0).text(), "0.4.5");
    EXPECT_EQ(attributeOf(value(1), "state"), "success");
    EXPECT_EQ(text("FirmwareUpdaterButtonQuit"), "FINISH");
    EXPECT_TRUE(showing("FirmwareUpdaterButtonQuit"));
    EXPECT_FALSE(showing("FirmwareUpdaterButtonAction"));
    EXPECT_FALSE(showing("FirmwareUpdaterSpinningProgressWheel"));
    click("FirmwareUpdaterButtonQuit");
    settle();  // it looks for another controller that needs an update first
    EXPECT_TRUE(quitting());
}

// Goes through the failed switch twice before the good one, since the message after a failed RETRY
// differs from the message after the first failure.
TEST_F(WizardTest, AFailedSwitchOffersRetryWhichWorksAfterAPowerCycle) {
    // The fault belongs to this controller object, so each switch fails for as long as it stays
    // plugged in. The pointer is kept to unplug it later.
    auto controller = plugInController("revision=0x0044,fault=detach-fails,serial=AQ32-0007");
    start();
    click("FirmwareUpdaterButtonAction");
    runUntilState(State::eEnterUpdateModeFailed);
    EXPECT_EQ(message(),
              "Your Arden Q32 failed to boot into firmware update mode and could not be properly updated. To boot "
              "your Arden Q32 into firmware update mode, please power-cycle it and click RETRY.");
    EXPECT_EQ(text("FirmwareUpdaterButtonAction"), "RETRY");
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterInfoPanel"), "background"), "error");
    EXPECT_EQ(attributeOf(value(1), "state"), "neutral");
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterButtonAction"), "hasFocus"), "true");

    click("FirmwareUpdaterButtonAction");
    // This message stands only while the call started by RETRY is running; after settle() it has
    // given way to the result.
    EXPECT_EQ(message(), "Looking for the Arden Q32 in update mode\u2026");
    EXPECT_FALSE(widget("FirmwareUpdaterButtonAction")->isEnabledInEffect());
    settle();
    EXPECT_EQ(wizard->wizardState(), State::eEnterUpdateModeFailed);
    EXPECT_EQ(message(),
              "Your Arden Q32 is still not in firmware update mode. Please unplug it from USB, plug it in again, wait "
              "until its lights are on and click RETRY.")
        << "a RETRY that fails again says so";
    EXPECT_TRUE(showing("FirmwareUpdaterButtonAction"));
    EXPECT_TRUE(widget("FirmwareUpdaterButtonAction")->isEnabledInEffect());
    EXPECT_TRUE(showing("FirmwareUpdaterInfoPanelIcon"));

    controller->unplug();
    // The same serial number without the fault stands for the same controller after its power
    // cycle. The old one has to be unplugged first, or two controllers with one serial number
    // would be present.
    plugInController("revision=0x0044,serial=AQ32-0007");
    click("FirmwareUpdaterButtonAction");
    runUntilState(State::eUpdating);
    runUntilState(State::eFinished);
}

// Samples the progress bar on every tick of the download: the percentage must not fall, the fill
// must match it, and at least one value strictly between 0 and 100 must be seen.
TEST_F(WizardTest, TheDownloadShowsItsProgressUnderTheMessage) {
    // Small blocks and slow status answers give the download many steps.
    plugInController("revision=0x0044,transfer=64,busy=1,poll=20");
    start();
    click("FirmwareUpdaterButtonAction");
    runUntilState(State::eUpdating);
    EXPECT_TRUE(showing("FirmwareUpdaterInfoPanelProgress"));
    // The bar sits under the message, both inside the panel.
    const GP::Rect panel = widget("FirmwareUpdaterInfoPanel")->paneRect();
    const GP::Rect label = widget("FirmwareUpdaterInfoPanelLabel")->paneRect();
    const GP::Rect bar = widget("FirmwareUpdaterInfoPanelProgress")->paneRect();
    EXPECT_GE(label.top, panel.top);
    EXPECT_GE(bar.top, label.bottom);
    EXPECT_LE(bar.bottom, panel.bottom);
    Wisp::Widget& fill = *widget("FirmwareUpdaterInfoPanelProgressFill");
    const int32_t trackWidth = widget("FirmwareUpdaterInfoPanelProgressTrack")->width();
    // stoi reads the leading digits and ignores what follows them, so "42%" gives 42. A text that
    // does not begin with a number makes it throw and fails the test.
    auto percentShown = [&] { return std::stoi(text("FirmwareUpdaterInfoPanelProgressText")); };
    int32_t last = percentShown();
    EXPECT_EQ(last, 0);
    bool sawPart = false;
    // Three ways out besides the bar's disappearance: the tick bound keeps a stuck download from
    // looping for ever, the first reconnect poll means that the download is over, and a change of
    // state means that the screen has changed.
    for (int n = 0; n < kTickBound && wizard->reconnectPolls() == 0 && wizard->wizardState() == State::eUpdating; ++n) {
        tick();
        // Once the bar is hidden its text no longer describes a running download, so it is left
        // before the text is read.
        if (!showing("FirmwareUpdaterInfoPanelProgress")) {
            break;
        }
        const int32_t percent = percentShown();
        EXPECT_GE(percent, last) << "the share never goes back";
        // Integer arithmetic that multiplies first and rounds down: a track 150 wide at 33 percent
        // gives 4950 / 100 = 49. Dividing first would give 0 for every share below 100.
        EXPECT_EQ(fill.width(), trackWidth * percent / 100);
        sawPart = sawPart || (percent > 0 && percent < 100);
        last = percent;
    }
    // Without this, a bar that jumped from 0 straight to 100 would pass all the checks in the
    // loop.
    EXPECT_TRUE(sawPart) << "a share between none and all was shown";
    runUntilState(State::eFinished);
    EXPECT_FALSE(showing("FirmwareUpdaterInfoPanelProgress"));
}

// Keys on the update-available screen: the focus mark starts on UPDATE.
struct tKeyCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within the suite; the same goes for the other case tables here.
    const char* name;
    // Sent in this order, each as a key down followed by a key up. A modifier is a bit within the
    // same word as the key.
    std::vector<uint32_t> keyWords;
    // Opens the About overlay before the first key, so the keys meet the overlay and not the
    // buttons.
    bool aboutFirst;
    const char* marked;  // the button with the mark afterwards
    bool quits;
    // The state the wizard has to reach after the keys; where it equals the starting state, the
    // keys must not have started an update.
    State state;
};

class WizardKeyTest : public WizardTest, public testing::WithParamInterface<tKeyCase> {};

TEST_P(WizardKeyTest, KeysMoveTheMarkAndPressTheMarkedButton) {
    const tKeyCase& c = GetParam();
    // The failing switch gives the case that presses UPDATE a resting place: it ends on the retry
    // screen and never goes on into a download. The other cases do not get as far as the fault.
    plugInController("revision=0x0044,fault=detach-fails");
    start();
    ASSERT_EQ(wizard->wizardState(), State::eUpdateAvailable);
    if (c.aboutFirst) {
        wizard->showAbout();
        tick();
    }
    for (uint32_t keyWord : c.keyWords) {
        UIA::tKeyEventData key{keyWord, -1, 1};
        pane.dispatchEvent(UIA::eKeyDown, &key);
        pane.dispatchEvent(UIA::eKeyUp, &key);
        // Lets a call started by this key end before the next key is sent, since buttons do not
        // react while a call is running.
        settle();
    }
    runUntilState(c.state);
    EXPECT_EQ(attributeOf(*widget(c.marked), "hasFocus"), "true");
    EXPECT_EQ(quitting(), c.quits);
    EXPECT_FALSE(wizard->aboutShown()) << "Escape closes the overlay; no case leaves it open";
}

constexpr uint32_t kTab = UIA::eKeyTab;
// The casts make both enumerators plain 32-bit words before they are combined, so that key and
// modifier end up in one word as dispatchEvent() expects it.
constexpr uint32_t kShiftTab = uint32_t{UIA::eKeyTab} | uint32_t{UIA::eModifierShift};
constexpr uint32_t kEnter = UIA::eKeyEnter;
constexpr uint32_t kSpace = ' ';
constexpr uint32_t kEscape = UIA::eKeyEscape;
constexpr const char* kAction = "FirmwareUpdaterButtonAction";
constexpr const char* kQuit = "FirmwareUpdaterButtonQuit";

// There are just two buttons to mark, so Tab and Shift+Tab both lead from UPDATE to Quit, and a
// second Tab wraps back. After Enter the mark is still on the action button, which by then offers
// RETRY. In the last case Enter must leave the state alone and Escape then closes only the
// overlay.
INSTANTIATE_TEST_SUITE_P(
    Keys, WizardKeyTest,
    testing::Values(
        tKeyCase{"TabMovesTheMarkToQuit", {kTab}, false, kQuit, false, State::eUpdateAvailable},
        tKeyCase{"TabTwiceComesBack", {kTab, kTab}, false, kAction, false, State::eUpdateAvailable},
        tKeyCase{"ShiftTabGoesTheOtherWay", {kShiftTab}, false, kQuit, false, State::eUpdateAvailable},
        tKeyCase{"EnterPressesUpdate", {kEnter}, false, kAction, false, State::eEnterUpdateModeFailed},
        tKeyCase{"SpaceOnQuitQuits", {kTab, kSpace}, false, kQuit, true, State::eUpdateAvailable},
        tKeyCase{"EscapeAsksToQuit", {kEscape}, false, kAction, true, State::eUpdateAvailable},
        tKeyCase{"EscapeClosesTheAboutOverlayOnly", {kEscape}, true, kAction, false, State::eUpdateAvailable},
        tKeyCase{"KeysUnderTheOverlayPressNothing", {kEnter, kEscape}, true, kAction, false, State::eUpdateAvailable}),
    [](const testing::TestParamInfo<tKeyCase>& info) { return info.param.name; });

// Serial numbers of several lengths: each is shown whole or, when its box is too narrow, loses its
// middle, never its ends; nothing is cut by the box's edge.
struct tSerialCase {
    const char* name;
    std::string serial;
    // Whether the text must contain an ellipsis. When false, the serial number has to appear
    // unchanged.
    bool shortened;
};

class WizardSerialTest : public WizardTest, public testing::WithParamInterface<tSerialCase> {};

TEST_P(WizardSerialTest, TheSerialNumberIsShownWholeOrShortenedInTheMiddle) {
    const tSerialCase& c = GetParam();
    plugInController("revision=0x0045,serial=" + c.serial);
    start();
    ASSERT_EQ(wizard->wizardState(), State::eUpToDate);
    tick();
    Wisp::Label& serial = value(2);
    const std::string shown = serial.text();
    const int32_t room = serial.width() - serial.margins().left - serial.margins().right;
    // Measured with the label's own font, because the limit is a width in pixels and not a number
    // of characters.
    EXPECT_LE(serial.font()->textWidth(shown), room) << shown;
    if (c.shortened) {
        // The position counts bytes, and the ellipsis takes three of them in UTF-8. For a shown
        // text "AQ32…LUMO" it is 4, the start is "AQ32" and the end begins at 4 + 3 = 7 with
        // "LUMO", to be compared with the last four bytes of the full number.
        const size_t ellipsis = shown.find("\u2026");
        ASSERT_NE(ellipsis, std::string::npos) << shown;
        EXPECT_EQ(c.serial.substr(0, ellipsis), shown.substr(0, ellipsis)) << "the start stays";
        const std::string end = shown.substr(ellipsis + std::string("\u2026").size());
        // An empty end would match the empty tail of any serial number, so the comparison below
        // proves something only after this check.
        EXPECT_FALSE(end.empty());
        EXPECT_EQ(c.serial.substr(c.serial.size() - end.size()), end) << "the end stays";
    } else {
        EXPECT_EQ(shown, c.serial);
    }
}

// The two middle cases bracket the limit: 12 characters still fit the box, 18 do not.
INSTANTIATE_TEST_SUITE_P(Lengths, WizardSerialTest,
                         testing::Values(tSerialCase{"Usual", "AQ32-0001", false},
                                         tSerialCase{"AsLongAsTheBoxTakes", "AQ32-0001-26", false},
                                         tSerialCase{"LongerThanTheBox", "AQ32-0001-2026-LUMO", true},
                                         tSerialCase{"FarLongerThanTheBox",
                                                     "AQ32-0001-2026-LUMO-UPDATER-ARDEN-Q32-CONTROLLER-SERIAL-NUMBER",
                                                     true}),
                         [](const testing::TestParamInfo<tSerialCase>& info) { return info.param.name; });

// Takes two controllers through the same steps in one test. Each round starts the wizard anew and
// unplugs its controller at the end, so that the next search can find only the next one.
TEST_F(WizardTest, TheRetryAndErrorScreensSayWhatTheComputerMet) {
    struct Case {
        const char* controller;
        int32_t state;
        // Only a part of the message, looked for with find(), since the text before it belongs to
        // the screen and is checked in full elsewhere.
        const char* said;
    };
    const Case cases[] = {
        // Another program holds the interface: quit it, not power-cycle the controller.
        {"serial=W1,revision=0x0044,fault=interface-busy", State::eEnterUpdateModeFailed,
         "Your Arden Q32 could not be switched into firmware update mode: another program is using its firmware "
         "update interface (error 170). Please quit the program that uses your Arden Q32 and click RETRY."},
        {"serial=W2,revision=0x0044,fault=short-status", State::eFailed,
         "Alternatively contact the Orv Technical Support. Cause: The device answered a status request with 4 of 6 "
         "bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        auto controller = plugInController(c.controller);
        logic.chooseSerialNumber(std::nullopt);  // not the controller of the case before
        start();
        click("FirmwareUpdaterButtonAction");
        runUntilState(c.state);
        EXPECT_NE(message().find(c.said), std::string::npos) << message();
        controller->unplug();
    }
}

struct tErrorCase {
    const char* name;
    const char* controller;
    bool closeBeforeStart;  // the device closed before startUpdate, which then refuses
    bool stopWorker;        // the worker stopped during the download, so it ends without a result
    // Checked twice: as the wizard's result and as the number printed in the message.
    int32_t code;
    const char* explanation;
    // Empty for the cases without a cause. The message is compared as a whole, so an unexpected
    // cause at its end fails those cases.
    const char* cause = "";  // what the computer's side met, after the message
};

class WizardErrorTest : public WizardTest, public testing::WithParamInterface<tErrorCase> {};

TEST_P(WizardErrorTest, TheErrorScreenShowsTheCode) {
    const tErrorCase& c = GetParam();
    // The replacement has to be in place before start(), which hands the workflow functions to the
    // wizard. It closes the device and then calls the real startUpdate, so the refusal is a
    // genuine one.
    if (c.closeBeforeStart) {
        startUpdate = [this](UpdateResult& result) {
            logic.device().close();
            return logic.startUpdate(result);
        };
    }
    plugInController(c.controller);
    start();
    click("FirmwareUpdaterButtonAction");
    // The stop must fall into the download, so the test first waits for the updating state. That
    // case's slow status answers (poll=1000) keep the download going long enough for it.
    if (c.stopWorker) {
        runUntilState(State::eUpdating);
        logic.stopUpdate();
    }
    runUntilState(State::eFailed);
    EXPECT_EQ(wizard->updateResult(), c.code);
    const std::string code = "(error " + std::to_string(c.code) + ")";
    EXPECT_EQ(message(), "An error occurred while updating your Arden Q32 " + code +
                             ". Please disconnect the Arden Q32, unpower it and quit the Lumo Updater. Then reconnect "
                             "the Arden Q32, restart Lumo Updater and try performing the update again. "
                             "Alternatively contact the Orv Technical Support." +
                             c.cause);
    // Under the message, one sentence of its own for each code.
    EXPECT_TRUE(showing("FirmwareUpdaterErrorExplanation"));
    EXPECT_EQ(text("FirmwareUpdaterErrorExplanation"), c.explanation);
    EXPECT_FALSE(showing("FirmwareUpdaterButtonAction"));
    EXPECT_TRUE(showing("FirmwareUpdaterButtonQuit"));
    EXPECT_FALSE(showing("FirmwareUpdaterSpinningProgressWheel"));
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterButtonQuit"), "hasFocus"), "true");
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterInfoPanel"), "background"), "error");
}

// BackWithAnotherRevision fails although its code is kDone: the download went through, but the
// controller returned with 0x0044, the revision it had before. An error screen therefore does not
// imply a failing code.
INSTANTIATE_TEST_SUITE_P(
    Codes, WizardErrorTest,
    testing::Values(
        tErrorCase{"NotInDfuMode", "revision=0x0044", true, false, UpdateResultCode::kNotInDfuMode,
                   "The controller left update mode before the download; plug it in again and try once more."},
        tErrorCase{"DownloadFailed", "revision=0x0044,fault=status-error@100", false, false,
                   UpdateResultCode::kDownloadFailed,
                   "The controller stopped taking the firmware part way; plug it in again and repeat the update."},
        tErrorCase{"BackWithAnotherRevision", "revision=0x0044,after-revision=0x0044", false, false,
                   UpdateResultCode::kDone,
                   "The controller came back without the new firmware; replug it and repeat the update."},
        tErrorCase{"UnknownVariant", "revision=0x0044,fault=variant-short", false, false,
                   UpdateResultCode::kNoImageForVariant,
                   "This updater has no firmware for this controller's model; the controller is unchanged."},
        tErrorCase{"StoppedWithoutAResult", "revision=0x0044,busy=1,poll=1000", false, true,
                   UpdateResultCode::kDownloadFailed,
                   "The controller stopped taking the firmware part way; plug it in again and repeat the update.",
                   " Cause: The update was stopped."}),
    [](const testing::TestParamInfo<tErrorCase>& info) { return info.param.name; });

// The controller takes the firmware but never returns to normal operation. The wizard polls for
// it, asks whether to go on, polls for a second round after Yes and gives up after No.
TEST_F(WizardTest, AControllerThatStaysAwayIsWaitedForThenTheUserIsAsked) {
    plugInController("revision=0x0044,fault=no-runtime-return,tolerant=1");
    // One answer for each expected question, in order: Yes buys another round of polls, No ends
    // the waiting.
    answers = {GP::eMessageBoxResult::eYes, GP::eMessageBoxResult::eNo};
    start();
    click("FirmwareUpdaterButtonAction");
    runUntilState(State::eUpdating);
    // Stops at the first reconnect poll, so the search count taken next is the base for the first
    // round.
    for (int n = 0; n < kTickBound && wizard->reconnectPolls() == 0; ++n) {
        tick();
    }
    const int searchesBeforeWaiting = searches;
    EXPECT_EQ(message(), "Update successful, waiting for reboot...");
    EXPECT_EQ(attributeOf(*widget("FirmwareUpdaterInfoPanel"), "background"), "info");
    EXPECT_TRUE(showing("FirmwareUpdaterSpinningProgressWheel"));
    EXPECT_FALSE(showing("FirmwareUpdaterInfoPanelProgress"));
    // The wheel takes every tick, as during the download, not one a second.
    const int32_t ticksBefore = wheel().tickCount();
    for (int n = 0; n < UpdateWorkflow::kReconnectPollTicks; ++n) {
        tick();
    }
    // One poll interval has just passed. A wheel that moved once per poll would have gained about
    // 1; this one must gain a count for every tick, with one tick of slack.
    EXPECT_GE(wheel().tickCount() - ticksBefore, UpdateWorkflow::kReconnectPollTicks - 1);

    runUntilState(State::eFailed);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0],
              "Your device is taking a long time to reconnect, would you like to try for another 5 min?\u201C");
    // The search that found nothing first (counted before the wait) is followed by 300 more
    // before the question; after Yes, 299 counted checks and the one that asks again.
    EXPECT_EQ(searchesAtQuestion[0] - searchesBeforeWaiting, UpdateWorkflow::kReconnectPolls);
    EXPECT_EQ(searchesAtQuestion[1] - searchesAtQuestion[0], UpdateWorkflow::kReconnectPolls);
    // The download itself succeeded, so the result stays kDone, whose value 1 appears in the
    // message as "(error 1)" although the screen is the error screen.
    EXPECT_EQ(wizard->updateResult(), UpdateResultCode::kDone);
    EXPECT_NE(message().find("(error 1)"), std::string::npos);
}

TEST_F(WizardTest, AControllerPluggedInOnTheConnectScreenIsLookedForWithoutAClick) {
    ASSERT_TRUE(GP::DeviceNotifications::startDeviceNotifications(kAppCode, false));
    start();
    ASSERT_EQ(wizard->wizardState(), State::eNoDevice);
    plugInController("revision=0x0044");
    const std::vector<std::wstring> paths = pathsOf(GP::kVendorDfuInterfaceClass);
    ASSERT_FALSE(paths.empty());
    GP::DeviceChangeMessage arrival;
    // The broadcast carries the path of the interface that really is plugged in, so the search it
    // sets off has something to find.
    arrival.payload = GP::DeviceInterfaceBroadcast{GP::kVendorDfuInterfaceClass, paths.front()};
    GP::DeviceNotifications::deliver(arrival);
    // Functions posted by the delivery are run here by hand, before the settle ticks are counted.
    runPostedFunctions();
    // The search does not follow the arrival at once but only after this many ticks.
    for (int n = 0; n < UpdateWorkflow::kArrivalSettleTicks; ++n) {
        tick();
    }
    settle();
    EXPECT_EQ(wizard->wizardState(), State::eUpdateAvailable);
    // One search at the start and one for the arrival, with no click in between.
    EXPECT_EQ(searches, 2);

    GP::DeviceNotifications::deliver(arrival);
    runPostedFunctions();
    // Twice the settling time, so that a search wrongly set off by this second arrival would have
    // run before the count is checked.
    for (int n = 0; n < 2 * UpdateWorkflow::kArrivalSettleTicks; ++n) {
        tick();
    }
    EXPECT_EQ(searches, 2) << "only the connect screen searches on an arrival";
    // The notifications are shared by the whole process, so they are stopped here and not left
    // running for the tests that follow.
    GP::DeviceNotifications::stopDeviceNotifications();
}

// A switch into update mode waits up to some 20 s for a controller that does not come back;
// destroying the wizard (the window closes) stops the call at that wait and waits for it to end.
TEST_F(WizardTest, DestroyingTheWizardStopsTheCallOnTheHelperThreadAndWaitsForIt) {
    plugInController("revision=0x0044,fault=no-dfu-return");
    bool returned = false;
    bool ended = false;
    auto enterUpdateMode = description->enterUpdateMode();
    start();
    // Captures locals by reference although it runs on the helper thread. That holds because the
    // wizard's destruction, which waits for the call, comes before the end of this function.
    auto enterAndTell = [&] {
        // Set however the call leaves, answer or stop.
        struct tEndMark {
            bool& ended;
            // A destructor runs on a normal return and also when an exception unwinds the call, so
            // the mark is set either way. The flag "returned" is set only if enterUpdateMode()
            // comes back with an answer; the two together tell a stopped call from one that was
            // waited out.
            ~tEndMark() { ended = true; }
        } mark{ended};
        const bool entered = enterUpdateMode();
        returned = true;
        return entered;
    };
    wizard->setWorkflow(findDevice, enterAndTell, description->reenterUpdateMode(), startUpdate,
                        description->readFirmwareInfo());
    settle();
    click("FirmwareUpdaterButtonAction");
    // An assertion and not an expectation: with no call running, the destruction below would have
    // nothing to stop and the test would prove nothing.
    ASSERT_TRUE(wizard->callRunning());
    click("FirmwareUpdaterButtonQuit");
    EXPECT_FALSE(quitting()) << "buttons wait for the call";
    // The pane holds the wizard as its root, so it has to let go first; otherwise reset() would
    // drop one reference and the wizard would live on.
    pane.setRoot(nullptr, InternedName(""));
    wizard.reset();
    EXPECT_TRUE(ended) << "the wizard went before the call ended";
    EXPECT_FALSE(returned) << "the call was waited out instead of stopped";
}

struct tAboutCase {
    // A stylesheet of the pane's own that sizes the wizard, or null for the program's.
    const char* sizeRule;
    GP::Size wizard;
    // What is left around the centred panel, halved and rounded down on one side with the rest on
    // the other. A rest of 178 gives 89 and 89, a rest of 177 gives 177 / 2 = 88 and 89; likewise
    // 62 gives 31 and 31, and 61 gives 30 and 31.
    Wisp::Widget::Box margins;
};

class WizardAboutTest : public WizardTest, public testing::WithParamInterface<tAboutCase> {};

TEST_P(WizardAboutTest, TheOverlayCoversTheWizardWithThePanelCentredAndAClickHidesIt) {
    const tAboutCase& c = GetParam();
    if (c.sizeRule) {
        auto sheet = std::make_shared<Wisp::StyleSheet>(
            Wisp::ManagerContainer::instance().styleManager().styleSheet().resources());
        ASSERT_TRUE(sheet->loadFromString(c.sizeRule));
        // Set before start(), so that the wizard is laid out at the case's size from the beginning
        // and the margins are worked out for it.
        pane.setStyleSheet(sheet);
    }
    start();
    ASSERT_EQ(wizard->size(), c.wizard);
    Wisp::Widget& overlay = *widget("FirmwareUpdaterOverlay");
    EXPECT_FALSE(overlay.isShowing());
    click("FirmwareUpdaterTitlePanelAbout");
    ASSERT_TRUE(overlay.isShowing());
    EXPECT_EQ(overlay.paneRect(), wizard->paneRect());
    EXPECT_EQ(overlay.margins(), c.margins);
    EXPECT_GT(overlay.zIndex(), widget("FirmwareUpdaterBodyPanel")->zIndex());
    EXPECT_EQ(text("FirmwareUpdaterAboutFirmwareRevision"), "");
    EXPECT_EQ(text("FirmwareUpdaterAboutTitle"), "ARDEN Q32 UPDATER");
    EXPECT_EQ(text("FirmwareUpdaterAboutVersion"), "Lumo Updater " + description->version());
    click("FirmwareUpdaterAboutContributorsLine");  // the labels take no input: the overlay does
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_FALSE(quitting());
}

INSTANTIATE_TEST_SUITE_P(Sizes, WizardAboutTest,
                         testing::Values(tAboutCase{nullptr, kStyledSize, {89, 31, 89, 31}},
                                         tAboutCase{"*.FirmwareUpdaterMainWidget { width: 627px; height: 335px; }",
                                                    kClientSize,
                                                    {88, 30, 89, 31}}));

TEST_F(WizardTest, ALongApplicationNameGetsTheSmallerAboutTitle) {
    const InternedName fontSize("font-size");
    // Both sides of the limit: a name of 36 letters keeps the title at size 16, one of 37 sets
    // titleLength to "large" and gets size 14.
    for (const auto& [name, large] : {std::pair{std::string(36, 'A'), false}, std::pair{std::string(37, 'A'), true}}) {
        SCOPED_TRACE(name.size());
        std::unique_ptr<AppDescription> names = renamed(*description, name);
        start(kClientSize, names.get());
        Wisp::Widget& title = *widget("FirmwareUpdaterAboutTitle");
        EXPECT_EQ(attributeOf(title, "titleLength"), large ? "large" : "(none)");
        wizard->showAbout();
        tick();
        EXPECT_EQ(title.styleInteger(fontSize), large ? 14 : 16);
        EXPECT_EQ(text("FirmwareUpdaterTitlePanelHeadline"), name);
    }
}

TEST_F(WizardTest, MessagesOfOneAndOfThreeLinesAreCentredInTheInfoPanel) {
    start();
    // The cast to a reference throws if the widget is of another type, so the test fails here and
    // not on a null pointer later.
    auto& label = dynamic_cast<Wisp::MultilineLabel&>(*widget("FirmwareUpdaterInfoPanelLabel"));
    Wisp::Widget& panel = *widget("FirmwareUpdaterInfoPanel");
    auto centred = [&](size_t lines) {
        SCOPED_TRACE(label.text());
        EXPECT_EQ(label.lineCount(), lines);
        EXPECT_GT(label.height(), 0);
        const int32_t labelCentre = label.paneRect().top + label.margins().top + label.height() / 2;
        const int32_t panelCentre = panel.paneRect().top + panel.height() / 2;
        // Halves are rounded down separately, which can cost a pixel. With a panel 100 high and a
        // label 41 high, the label starts at 59 / 2 = 29 and has its centre at 29 + 20 = 49,
        // against 50 for the panel.
        EXPECT_LE(std::abs(labelCentre - panelCentre), 1);
        // The position is that of the outer box, margin included, so the top margin is taken off
        // again to centre the text area itself.
        EXPECT_EQ(label.position(), (GP::Point{0, (panel.height() - label.height()) / 2 - label.margins().top}));
        // Every line shows: some pixel of its band differs from the panel's background left of it.
        Wisp::BackgroundDrawingCanvas canvas;
        canvas.resize(pane.size());
        pane.paint(canvas, GP::Region());
        const GP::Rect area = label.paneRect();
        const int32_t lineHeight = label.height() / static_cast<int32_t>(lines);
        for (int32_t line = 0; line < static_cast<int32_t>(lines); ++line) {
            const int32_t top = area.top + label.margins().top + line * lineHeight;
            // Taken at the left edge of the line's own band, so a background that changes from top
            // to bottom of the panel is compared near the same height.
            const uint32_t background = canvas.picture().pixelAt(area.left, top);
            int inked = 0;
            // The band is cut off at the label's lower edge, so pixels below the label cannot
            // count as ink of the last line.
            for (int32_t y = top; y < std::min(area.bottom, top + lineHeight); ++y) {
                for (int32_t x = area.left; x < area.right; ++x) {
                    inked += canvas.picture().pixelAt(x, y) != background ? 1 : 0;
                }
            }
            EXPECT_GT(inked, 0) << "line " << line;
        }
    };
    // Line feeds fix the number of lines whatever the font's widths.
    label.setText("Connect");
    tick();
    centred(1);
    label.setText("Your controller\nfailed to boot\ninto update mode.");
    tick();
    centred(3);
}

}  // namespace
}  // namespace Orv
