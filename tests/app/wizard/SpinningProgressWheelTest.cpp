#include "app/wizard/SpinningProgressWheel.h"
#include "resources/ProgramResources.h"
#include "uia/picture/Picture.h"
#include "wisp/core/Pane.h"
#include "wisp/draw/BackgroundDrawingCanvas.h"
#include "wisp/resources/ManagerContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Orv {
namespace {

using GP::InternedName;

constexpr int32_t kFrameSide = 22;  // BUSYWHEEL.PNG: twelve frames of 22 x 22 in one column
constexpr int32_t kWheelTop = 21;   // the wheel's outer top margin
constexpr GP::Size kPaneSize{40, 60};

// A straight-alpha pixel composited "over" a clear pixel: each colour channel weighted by the
// alpha, in single precision, and not divided again; the alpha kept.
uint32_t overClear(uint32_t pixel) {
    constexpr float kOneIn255 = 0.003921569f;
    const uint32_t alpha = pixel >> 24;
    uint32_t result = alpha << 24;
    for (int shift : {16, 8, 0}) {
        const auto channel = static_cast<float>((pixel >> shift) & 0xFFU);
        result |= static_cast<uint32_t>(std::lrint(channel * static_cast<float>(alpha) * kOneIn255)) << shift;
    }
    return result;
}

// Stands in for the wizard: its widget timer fires on every tick of the pane, and each firing is
// handed on to the wheel.
class TickingPanel : public Wisp::Bar {
public:
    void onTimer() override {
        setTimer(1);
        if (wheel) {
            wheel->onTimer();
        }
    }
    std::shared_ptr<SpinningProgressWheel> wheel;
};

class SpinningProgressWheelTest : public testing::Test {
protected:
    void SetUp() override {
        Wisp::ManagerContainer::createInstance(programResources())
            .styleManager()
            .loadStyleSheet("FirmwareUpdaterStyles.txt");
        panel->setup(Wisp::Bar::eLeftToRight, InternedName("Panel"));
        wheel->setup(Wisp::Bar::eLeftToRight, InternedName("Panel"));
        wheel->setVisible(false);
        panel->wheel = wheel;
        panel->addChild(InternedName("FirmwareUpdaterSpinningProgressWheel"), wheel);
        pane.setSize(kPaneSize.width, kPaneSize.height);
        pane.setRoot(panel, InternedName("WheelHost"));  // no rule: nothing drawn under the wheel
        panel->setTimer(1);
        canvas.resize(kPaneSize);
    }

    // Runs the pane's timer for `count` ticks, then updates and paints the whole pane.
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            pane.tickTimers();
        }
        GP::Region dirty;
        pane.update(dirty);
        pane.paint(canvas, GP::Region());
    }

    // The frame of the strip whose pixels the wheel shows, or -1 when it shows none of them.
    int shownFrame() const {
        Wisp::ManagerContainer& manager = Wisp::ManagerContainer::instance();
        auto strip = manager.loadPicture("Busywheel.png", UIA::PictureProperties{}, 1.0f);
        EXPECT_TRUE(strip);
        EXPECT_EQ(wheel->size(), (GP::Size{kFrameSide, kFrameSide}));
        const GP::Point at = wheel->absolutePosition();
        for (int frame = 0; frame < SpinningProgressWheel::kFrames; ++frame) {
            bool same = true;
            for (int32_t y = 0; same && y < kFrameSide; ++y) {
                for (int32_t x = 0; same && x < kFrameSide; ++x) {
                    same = canvas.picture().pixelAt(at.x + x, at.y + y) ==
                           overClear(strip->pixelAt(x, frame * kFrameSide + y));
                }
            }
            if (same) {
                return frame;
            }
        }
        return -1;
    }

    Wisp::Pane pane;
    std::shared_ptr<TickingPanel> panel = std::make_shared<TickingPanel>();
    std::shared_ptr<SpinningProgressWheel> wheel = std::make_shared<SpinningProgressWheel>();
    Wisp::BackgroundDrawingCanvas canvas;
};

TEST_F(SpinningProgressWheelTest, AdvancesOneFrameEverySecondTickAndWrapsAfterTheLast) {
    tick();
    EXPECT_FALSE(wheel->isShowing()) << "hidden until started";
    wheel->start();
    tick(0);
    EXPECT_EQ(wheel->absolutePosition().y, kWheelTop);
    EXPECT_EQ(shownFrame(), 0) << "never advanced: the base rule's frame";

    // After tick n the wheel shows frame n / 2 (mod 12): the first tick changes nothing.
    for (int n = 1; n <= 2 * SpinningProgressWheel::kFrames + 1; ++n) {
        tick();
        const int expected = (n / 2) % SpinningProgressWheel::kFrames;
        EXPECT_EQ(shownFrame(), expected) << "tick " << n;
        const std::string* step = wheel->attribute(InternedName("step"));
        EXPECT_EQ(step ? *step : "(none)", n < 2 ? "(none)" : "S" + std::to_string(expected)) << "tick " << n;
    }
}

TEST_F(SpinningProgressWheelTest, AStoppedWheelIgnoresTicksAndARestartKeepsTheOldFrameUntilItsSecondTick) {
    wheel->start();
    tick(2 * 5);
    ASSERT_EQ(shownFrame(), 5);
    wheel->stop();
    EXPECT_FALSE(wheel->spinning());
    wheel->onTimer();  // as the wizard's tick reaches it on any screen
    tick(4);
    EXPECT_FALSE(wheel->isShowing());
    EXPECT_EQ(wheel->step(), 5);
    EXPECT_EQ(wheel->tickCount(), 2 * 5);

    wheel->start();
    tick();
    EXPECT_EQ(wheel->step(), 0);
    EXPECT_EQ(shownFrame(), 5) << "the attribute still picks the old frame";
    tick();
    EXPECT_EQ(shownFrame(), 1);
}

}  // namespace
}  // namespace Orv
