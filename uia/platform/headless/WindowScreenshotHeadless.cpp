/*
 * Saves a window's picture as PNG through its headless implementation; false without one or when
 * saving fails.
 */
#include "uia/window/WindowScreenshot.h"

#include "uia/platform/headless/HeadlessWindowImpl.h"

namespace Orv::UIA {

bool saveWindowScreenshot(const WindowBase& window, const std::string& path) {
    const DETAIL::HeadlessWindowImpl* impl = DETAIL::HeadlessWindowImpl::of(window);
    return impl != nullptr && impl->saveAsPng(path);
}

}  // namespace Orv::UIA
