/*
 * Sends mouse, timer and key events through a pane to one button and compares the signals it
 * emits, in order. The fixture connects a recorder to each signal under test, and the recorders
 * append to one shared log. Tests clear that log between steps, so a comparison covers just the
 * events sent since the last clear. The parameterised suite reuses the fixture to try Enter under
 * different activation modes.
 */
#include "CoreTestSupport.h"

#include "uia/app/EventCodes.h"
#include "uia/input/KeyCodes.h"
#include "uia/input/Modifiers.h"
#include "wisp/widgets/Button.h"

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::StyledFixture;

// A button of 20 x 20 in a bare pane, every signal recorded by name.
class ButtonTest : public StyledFixture {
protected:
    void SetUp() override {
        StyledFixture::SetUp();
        pane.setSize(40, 40);
        pane.setRoot(root, InternedName("root"));
        root->addChild(InternedName("ok"), button);
        button->setup("OK", InternedName("ok"));
        button->setFlags(Widget::eFocusable, true);
        button->pressed.connect([this](const ButtonImpl::tSignalData*, GP::Point) { log.push_back("pressed"); });
        button->released.connect([this] { log.push_back("released"); });
        button->clicked.connect([this](const ButtonImpl::tSignalData* data) {
            // One signal gives two log entries, so a click that belongs to a double press can be
            // told from a plain one.
            log.push_back(data->doublePress ? "clicked-double" : "clicked");
        });
        button->doublePressed.connect([this](const ButtonImpl::tSignalData*) { log.push_back("double-press"); });
        button->repeat.connect([this] { log.push_back("repeat"); });
        pane.relayout();
    }
    // Press, release and double click share the point (5, 5), so a release lands where its press
    // did.
    void pointer(int32_t kind) {
        UIA::MouseEventData event{5, 5, 0, UIA::MouseEventData::eLeft, kind};
        pane.dispatchEvent(UIA::eMouseButton, &event);
    }

    Pane pane;
    std::shared_ptr<Testing::ProbeWidget> root = std::make_shared<Testing::ProbeWidget>();
    std::shared_ptr<Button> button = std::make_shared<Button>();
    std::vector<std::string> log;
};

// A plain click is logged after the release, but the click of a double press comes before it, and
// the final release adds no further click. In double press mode, double-press takes the place of
// clicked-double.
TEST_F(ButtonTest, PressAndReleaseInPlaceThenADoublePress) {
    pointer(UIA::MouseEventData::ePress);
    pointer(UIA::MouseEventData::eRelease);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed", "released", "clicked"}));
    log.clear();
    pointer(UIA::MouseEventData::eDoubleClick);
    pointer(UIA::MouseEventData::eRelease);
    // The platform's second press is a press too, then the double press follows it.
    EXPECT_EQ(log, (std::vector<std::string>{"pressed", "pressed", "clicked-double", "released"}));
    log.clear();
    button->setDoublePressMode(true);
    pointer(UIA::MouseEventData::ePress);
    pointer(UIA::MouseEventData::eRelease);
    pointer(UIA::MouseEventData::eDoubleClick);
    pointer(UIA::MouseEventData::eRelease);
    EXPECT_EQ(log, (std::vector<std::string>{"pressed", "released", "clicked", "pressed", "pressed", "double-press",
                                             "released"}));
}

TEST_F(ButtonTest, HoldingThePrimaryButtonRepeatsAfterTheDelayThenEveryTick) {
    pointer(UIA::MouseEventData::ePress);
    // With a delay of D ticks the loop runs D + 2 times, so repeats come at ticks D, D + 1 and D +
    // 2: the three in the expected log.
    for (int tick = 0; tick < Pane::kTimings[Pane::eRepeatDelay] + 2; ++tick) {
        pane.tickTimers();
    }
    pointer(UIA::MouseEventData::eRelease);
    // One more tick after the release shows that repeating has stopped, as it adds no entry.
    pane.tickTimers();
    EXPECT_EQ(log, (std::vector<std::string>{"pressed", "repeat", "repeat", "repeat", "released", "clicked"}));
}

struct tEnterCase {
    const char* name;
    int32_t mode;
    uint32_t keyWord;
    std::vector<std::string> expected;
};

class EnterTest : public ButtonTest, public testing::WithParamInterface<tEnterCase> {};

TEST_P(EnterTest, EnterActsByTheActivationModeAndIsAlwaysTaken) {
    pointer(UIA::MouseEventData::ePress);
    pointer(UIA::MouseEventData::eRelease);
    // Drops the signals of the click above, leaving just what the key causes.
    log.clear();
    button->setActivationMode(GetParam().mode);
    UIA::tKeyEventData key{GetParam().keyWord, -1, 1};
    // The key counts as taken even in the None case, where the expected log is empty.
    EXPECT_TRUE(pane.dispatchKey(UIA::eKeyDown, key));
    EXPECT_EQ(log, GetParam().expected);
    // A key word that is neither of the Enter codes must be left untaken by the same button.
    UIA::tKeyEventData other{0x41, -1, 1};
    EXPECT_FALSE(pane.dispatchKey(UIA::eKeyDown, other));
}

// The last case adds a modifier bit to the key word, so the button has to recognise Enter with
// Shift held. Both enumerators are converted first, so the bits are joined as unsigned integers.
INSTANTIATE_TEST_SUITE_P(
    Modes, EnterTest,
    testing::Values(tEnterCase{"Click", Button::eActivationClick, UIA::eKeyEnter, {"clicked"}},
                    tEnterCase{"DoublePress", Button::eActivationDoublePress, UIA::eKeyEnter, {"double-press"}},
                    tEnterCase{"None", Button::eActivationNone, UIA::eKeyEnter, {}},
                    tEnterCase{"KeypadEnterWithShift",
                               Button::eActivationClick,
                               uint32_t{UIA::eKeypadEnter} | uint32_t{UIA::eModifierShift},
                               {"clicked"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Orv::Wisp
