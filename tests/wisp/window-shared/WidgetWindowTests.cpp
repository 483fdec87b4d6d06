// A small window of Bars, a Label and a Button built from a stylesheet, clicked through the
// window system's own input path; each suite links it with the driver of its window system.
#include "../../uia/window-shared/WindowTestDriver.h"
#include "WidgetAppModule.h"

#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/app/EventTimerManager.h"
#include "uia/platform/headless/HeadlessWindowImpl.h"
#include "uia/platform/headless/PngWriter.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowSystem.h"
#include "wisp/core/App.h"
#include "wisp/core/Window.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/widgets/Bar.h"
#include "wisp/widgets/Button.h"
#include "wisp/widgets/Label.h"

#include <gtest/gtest.h>

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using UIA::Testing::WindowTestDriver;

// The areas follow from the widths in kStyle: 60 for the button and 100 for the label fill the 160
// of the client area. Change them together. Right and bottom edges are exclusive.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kRgbMask = 0xFFFFFF;
constexpr uint32_t kLeftButton = 1;  // X's button numbering
constexpr GP::Size kClient{160, 40};
constexpr GP::Rect kButtonRect{0, 0, 60, 40};
constexpr GP::Rect kLabelRect{60, 0, 160, 40};

// A press changes nothing but the border colour, so one pixel of the frame tells the button's
// state. The label has no background of its own, and the panel's white shows through it.
constexpr const char* kStyle = R"(
Bar.panel { background-color: #FFFFFF; }
Button.ok { width: 60; background-color: #C0C0C0; background-border-color: #000000;
            foreground-color: #000000; font-size: 12; }
Button.ok:down { background-border-color: #FF0000; }
Label.status { width: 100; foreground-color: #000000; font-size: 12; }
)";

// Brings up the window system, the application, the style manager and the window in that order,
// because each step builds on the one before, and takes them down in reverse.
class WidgetWindowTest : public testing::Test {
protected:
    void SetUp() override {
        driver = UIA::Testing::makeDriver();
        if (!driver->start()) {
            GTEST_SKIP() << "the window system cannot run here";
        }
        started = true;
        ASSERT_TRUE(module.init());
        ManagerContainer::createInstance(programResources());
        // The rules are loaded before setup() gives the widgets the style names that refer to
        // them.
        ASSERT_TRUE(ManagerContainer::instance().styleManager().styleSheet().loadFromString(kStyle));

        window = std::make_unique<Window<UIA::StandaloneWindow>>();
        UIA::WindowCreationParams params;
        // The given size is that of the client area, so screenshot coordinates match the
        // rectangles above without allowing for a frame.
        params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize |
                       UIA::WindowCreationParams::ePositionGiven;
        params.styleFlags = UIA::WindowCreationParams::eFixedSize;
        params.rect = GP::Rect::fromSize(40, 60, kClient.width, kClient.height);
        ASSERT_TRUE(window->create(params));

        auto panel = std::make_shared<Bar>();
        // Children line up in the order they are added: the button takes x 0 to 59 and the label
        // 60 to 159.
        panel->setup(Bar::eLeftToRight, InternedName("panel"));
        window->setRoot(panel, InternedName("Panel"));
        panel->addChild(InternedName("Ok"), button);
        button->setup("OK", InternedName("ok"));
        panel->addChild(InternedName("Status"), label);
        label->setup("", InternedName("status"));
        button->setFlags(Widget::eFocusable, true);
        button->setActivationMode(Button::eActivationClick);
        // The counter is needed besides the text: a second click sets the same text again and
        // would not show.
        button->clicked.connect([this](const ButtonImpl::tSignalData*) {
            ++clicks;
            label->setText("Updated");
        });

        window->show();
        driver->attach(*window);
        tick();
    }
    // GoogleTest calls this after a skipped SetUp too, where `started` is still false and the
    // driver is not stopped. The window goes first, while the application and the window system
    // are still there.
    void TearDown() override {
        window.reset();
        module.exit(true);
        if (started) {
            driver->stop();
        }
    }
    // One tick of the window's periodic timer, then everything painted.
    void tick() {
        // Pending input is handled first so that the tick works on its results; the second settle
        // deals with what the tick itself caused.
        driver->settle();
        UIA::EventTimerManager::current()->tick();
        driver->settle();
    }
    // Masks off the top byte, so colours compare equal whatever it holds.
    static uint32_t rgb(const UIA::Picture& picture, int32_t x, int32_t y) { return picture.pixelAt(x, y) & kRgbMask; }
    static int darkPixels(const UIA::Picture& picture, const GP::Rect& rect) {
        int count = 0;
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left; x < rect.right; ++x) {
                // A pixel is dark when all three channels are below 128. The button's face,
                // #C0C0C0, and the red frame both keep a high bit set and do not count.
                count += (rgb(picture, x, y) & 0x808080) == 0 ? 1 : 0;
            }
        }
        return count;
    }

    std::unique_ptr<WindowTestDriver> driver;
    bool started = false;
    Testing::WidgetAppModule module;
    std::unique_ptr<Window<UIA::StandaloneWindow>> window;
    std::shared_ptr<Button> button = std::make_shared<Button>();
    std::shared_ptr<Label> label = std::make_shared<Label>();
    int clicks = 0;
};

TEST_F(WidgetWindowTest, ClickingTheButtonChangesTheLabelAndHoldingItShowsThePressedFrame) {
    std::unique_ptr<UIA::Picture> before = driver->screenshot();
    ASSERT_EQ(before->width(), kClient.width);
    EXPECT_EQ(rgb(*before, 0, 0), 0u) << "the button's frame is black";
    EXPECT_EQ(rgb(*before, kLabelRect.right - 1, 0), kWhite) << "the panel's background shows beside the label";
    EXPECT_EQ(darkPixels(*before, kLabelRect), 0) << "the label starts empty";
    // One pixel is left off each side because the black frame would count as dark and hide a
    // missing text.
    EXPECT_GT(darkPixels(*before, kButtonRect.intersected({1, 1, 59, 39})), 0) << "the button shows its text";

    driver->moveTo(30, 20);
    driver->click(kLeftButton);
    tick();
    EXPECT_EQ(label->text(), "Updated");

    // The button is held, not clicked, so that the picture catches the `:down` look. The label's
    // text in it comes from the click before.
    driver->button(kLeftButton, true);
    tick();
    std::unique_ptr<UIA::Picture> pressed = driver->screenshot();
    EXPECT_TRUE(UIA::PngWriter::save(*pressed, WISP_SCREENSHOT));
    EXPECT_EQ(rgb(*pressed, 0, 0), kRed) << "the pressed frame";
    // The corner opposite the first one, at 59, 39, shows that the colour reaches the far edges of
    // the frame.
    EXPECT_EQ(rgb(*pressed, kButtonRect.right - 1, kButtonRect.bottom - 1), kRed);
    EXPECT_GT(darkPixels(*pressed, kLabelRect), 0) << "the new text";
    driver->button(kLeftButton, false);
    tick();
    EXPECT_EQ(rgb(*driver->screenshot(), 0, 0), 0u) << "released, the frame is black again";

    // The press gave the button the keyboard focus: Enter clicks it once more.
    const int clicksBefore = clicks;
    // The count is compared with the one just before the key, so it does not matter how many
    // clicks the mouse made.
    driver->tap(UIA::Testing::kKeyEnter);
    tick();
    EXPECT_EQ(clicks, clicksBefore + 1);
}

TEST_F(WidgetWindowTest, ThePaneMovesTheSystemPointerThroughItsWindow) {
    if (driver->kind() != UIA::eWindowSystemKind::eHeadless) {
        GTEST_SKIP() << "only the headless backend tells where the pointer was put";
    }
    // The pointer is set in screen coordinates, so the point inside the window is converted first
    // and must arrive unchanged.
    const GP::Point target = window->toScreen({10, 5});
    static_cast<Pane&>(*window).setCursorPosition(target);
    EXPECT_EQ(UIA::DETAIL::HeadlessWindowImpl::of(*window)->warpedPointer(), target);
}

// A window whose AboutToShow handler destroys it; it goes with its native window.
class SelfDestroyingWindow : public Window<UIA::StandaloneWindow> {
public:
    // The window is deleted along with its native window, so whoever creates it with new must not
    // delete it. The flag has to outlive the window, since the destructor writes to it.
    explicit SelfDestroyingWindow(bool* deleted) : m_deleted(deleted) { setDeleteWithNativeWindow(true); }
    ~SelfDestroyingWindow() override { *m_deleted = true; }
    bool handleEvent(uint32_t type, void* data, void* context) override {
        // Returns right after destroy() and leaves out the base class, so nothing more is done
        // here with a window that is going away.
        if (type == UIA::eAboutToShow) {
            destroy();
            return true;
        }
        return Window::handleEvent(type, data, context);
    }

private:
    bool* m_deleted;
};

TEST_F(WidgetWindowTest, AWindowDestroyedWhileAboutToShowIsNotTouchedAfterwards) {
    bool deleted = false;
    auto* doomed = new SelfDestroyingWindow(&deleted);
    UIA::WindowCreationParams params;
    params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize;
    params.rect = GP::Rect::fromSize(0, 0, kClient.width, kClient.height);
    ASSERT_TRUE(doomed->create(params));
    // Counted after create(), so the doomed window is included and exactly one fewer must remain.
    const size_t windows = UIA::WindowSystem::current()->windows().size();
    doomed->show();
    // The window goes when the loop's pass ends, not inside its own event.
    EXPECT_FALSE(deleted);
    // Runs the loop so that the pending deletion happens; from here on `doomed` must not be used.
    driver->settle();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(UIA::WindowSystem::current()->windows().size(), windows - 1);
}

}  // namespace
}  // namespace Orv::Wisp
