#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/platform/headless/HeadlessClipboard.h"
#include "uia/platform/headless/HeadlessKeyboard.h"
#include "uia/window/WindowSystem.h"

namespace Orv::UIA::DETAIL {

// Windows without a display: each window is its back buffer, paints are delivered by the loop
// when something is invalid, and input comes from calls that tests (or tools) make on the
// windows. The screens, the DPI and the time that events carry are set by those callers.
class HeadlessWindowSystem : public WindowSystem, public ILoopSource {
public:
    static constexpr GP::Rect kDefaultScreen{0, 0, 1280, 1024};

    // The running headless window system, or null.
    static HeadlessWindowSystem* current();

    eWindowSystemKind kind() const override { return eWindowSystemKind::eHeadless; }
    int32_t dpi() const override { return m_dpi; }
    // As when the session's DPI changes: open windows follow it.
    void setDpi(int32_t dpi);
    // The displays that windows are kept on; the screen list follows, as when the displays of a
    // session change.
    void setScreens(std::vector<ScreenInfo> screens);

    // Event time in milliseconds: every injected event moves it on by one, and callers move it on
    // further to let the double-click time pass.
    uint32_t nextEventTime() { return ++m_time; }
    void advanceTime(uint32_t milliseconds) { m_time += milliseconds; }

    HeadlessKeyboard& keyboard() { return m_keyboard; }
    Clipboard& clipboard() override { return m_clipboard; }

    // ILoopSource: paints windows with invalid parts.
    bool hasPendingEvents() const override { return hasInvalidWindows(); }
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

protected:
    std::unique_ptr<WindowImplCommon> makeImpl(WindowBase& owner, eWindowRole role) override;
    std::vector<ScreenInfo> queryScreens() override { return m_displays; }
    bool open() override;
    void close() override;

private:
    int32_t m_dpi = 96;
    std::vector<ScreenInfo> m_displays{{kDefaultScreen, kDefaultScreen, ScreenInfo::ePrimary}};
    uint32_t m_time = 0;
    HeadlessKeyboard m_keyboard;
    HeadlessClipboard m_clipboard;
};

}  // namespace Orv::UIA::DETAIL
