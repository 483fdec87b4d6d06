/*
 * Runs windows without a display. open() installs the cursor handles and joins the current message
 * loop, whose dispatch() calls paint the invalid windows; close() undoes both steps.
 */
#include "uia/platform/headless/HeadlessWindowSystem.h"

#include "uia/app/MessageLoop.h"
#include "uia/input/CursorTable.h"
#include "uia/platform/headless/HeadlessWindowImpl.h"

#include <utility>

namespace Orv::UIA::DETAIL {

HeadlessWindowSystem* HeadlessWindowSystem::current() {
    return dynamic_cast<HeadlessWindowSystem*>(WindowSystem::current());
}

void HeadlessWindowSystem::setDpi(int32_t dpi) {
    // The new DPI is in place before the change is announced, so dpi() already returns it while
    // the old value is passed along.
    int32_t previous = std::exchange(m_dpi, dpi);
    dpiChanged(previous);
}

void HeadlessWindowSystem::setScreens(std::vector<ScreenInfo> screens) {
    // Stored before the refresh because queryScreens() answers from m_displays.
    m_displays = std::move(screens);
    refreshScreens();
}

bool HeadlessWindowSystem::open() {
    // A headless cursor handle is its index + 1, so that tests can tell which one a window shows.
    CursorTable::Handles handles{};
    for (size_t i = 0; i < handles.size(); ++i) handles[i] = static_cast<CursorHandle>(i + 1);
    CursorTable::install(handles);
    MessageLoop::current().addSource(this);
    return true;
}

void HeadlessWindowSystem::close() {
    MessageLoop::current().removeSource(this);
    CursorTable::clear();
}

void HeadlessWindowSystem::dispatch(bool, GP::Clock::TimePoint) { paintInvalidWindows(); }

std::unique_ptr<WindowImplCommon> HeadlessWindowSystem::makeImpl(WindowBase& owner, eWindowRole) {
    return std::make_unique<HeadlessWindowImpl>(owner, *this);
}

}  // namespace Orv::UIA::DETAIL
