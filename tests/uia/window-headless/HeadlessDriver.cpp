#include "../window-shared/WindowTestDriver.h"

#include "uia/app/MessageLoop.h"
#include "uia/platform/headless/HeadlessWindowImpl.h"
#include "uia/platform/headless/HeadlessWindowSystem.h"
#include "uia/window/WindowSystem.h"

#include <cstring>

namespace Orv::UIA::Testing {

namespace {

// Injects straight into the headless window: everything arrives at once, so settling only paints.
class HeadlessDriver : public WindowTestDriver {
public:
    eWindowSystemKind kind() const override { return eWindowSystemKind::eHeadless; }
    bool start() override { return WindowSystem::start(eWindowSystemKind::eHeadless); }
    void stop() override { WindowSystem::stop(); }
    void attach(WindowBase& window) override {
        m_window = DETAIL::HeadlessWindowImpl::of(window);
        m_window->injectFocus(true);
    }

    void key(uint16_t scanCode, bool press) override { m_window->injectKey(scanCode, press); }
    // A repeat is one more press of a key that is down, as a keyboard sends it.
    void holdKey(uint16_t scanCode, int repeats) override {
        for (int press = 0; press <= repeats; ++press) m_window->injectKey(scanCode, true);
        m_window->injectKey(scanCode, false);
    }
    void moveTo(int32_t x, int32_t y) override { m_window->injectPointerMove(x, y); }
    void button(uint32_t xButton, bool press) override { m_window->injectButton(xButton, press); }
    void relativeMotion(int32_t dx, int32_t dy) override { m_window->injectRawMotion(dx, dy); }
    void closeButton() override { m_window->injectCloseButton(); }
    // What a pass of the loop does once the injected input has been handled: paint, then delete
    // what the handlers handed over.
    void settle() override {
        if (WindowSystem* system = WindowSystem::current()) system->paintInvalidWindows();
        MessageLoop::current().destroyDeferred();
    }
    std::unique_ptr<Picture> screenshot() override {
        auto shot = std::make_unique<Picture>();
        const Picture& screen = m_window->screen();
        shot->allocate(screen.width(), screen.height());
        std::memcpy(shot->pixels(), screen.pixels(), static_cast<size_t>(screen.width()) * screen.height() * 4);
        return shot;
    }

private:
    DETAIL::HeadlessWindowImpl* m_window = nullptr;
};

}  // namespace

std::unique_ptr<WindowTestDriver> makeDriver() { return std::make_unique<HeadlessDriver>(); }

}  // namespace Orv::UIA::Testing
