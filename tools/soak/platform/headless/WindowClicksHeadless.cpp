/*
 * Clicks in an off-screen window by injecting a pointer move, then a left press and release; a
 * window with no headless implementation gets no click.
 */
#include "tools/soak/WindowClicks.h"

#include "uia/platform/headless/HeadlessWindowImpl.h"

namespace Orv::Soak {

namespace {
constexpr uint32_t kLeftButton = 1;  // X's numbering, which the off-screen windows take
}

void clickInWindow(UIA::WindowBase& window, GP::Point client) {
    UIA::DETAIL::HeadlessWindowImpl* impl = UIA::DETAIL::HeadlessWindowImpl::of(window);
    if (impl == nullptr) return;
    impl->injectPointerMove(client.x, client.y);
    impl->injectButton(kLeftButton, true);
    impl->injectButton(kLeftButton, false);
}

}  // namespace Orv::Soak
