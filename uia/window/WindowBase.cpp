/*
 * Passes each window operation on to the attached implementation and answers with a neutral value
 * when none is attached: false, an empty size, a zero point or handle, a scale of 1. The
 * implementation sets and clears that link through attachImpl, so a caller may keep using the
 * object after its native window has gone. Deleting the object takes the native window with it.
 */
#include "uia/window/WindowBase.h"

#include "uia/window/WindowImpl.h"

namespace Orv::UIA {

WindowBase::~WindowBase() {
    if (DETAIL::WindowImpl* impl = m_impl) {
        // The link is cut first, so anything that runs during the teardown finds this object
        // without an implementation. ownerDeleted then drops the pointer in the other direction.
        m_impl = nullptr;
        impl->ownerDeleted();
    }
}

void WindowBase::setCursor(CursorHandle cursor) {
    if (m_impl) m_impl->setCursor(cursor);
}

void WindowBase::restoreCursor() {
    if (m_impl) m_impl->restoreCursor();
}

bool WindowBase::preTranslateKey(uint16_t, bool) { return false; }

bool WindowBase::updateLayered(const Picture& picture) {
    // A window not made as layered is refused here, before the implementation sees the picture.
    return m_impl != nullptr && m_layered && m_impl->updateLayered(picture);
}

bool WindowBase::isVisible() const { return m_impl != nullptr && m_impl->isVisible(); }

void WindowBase::setTitle(std::string_view title) {
    if (m_impl) m_impl->setTitle(title);
}

void WindowBase::setIcon(const GP::ResourceModule& module, int32_t iconId) {
    if (m_impl) m_impl->setIcon(module, iconId);
}

void WindowBase::invalidate() {
    if (m_impl) m_impl->invalidate();
}

void WindowBase::invalidateRect(const GP::Rect& logical) {
    if (m_impl) m_impl->invalidateRect(logical);
}

void WindowBase::invalidateRegion(const GP::Region& logical) {
    if (m_impl) m_impl->invalidateRegion(logical);
}

void WindowBase::updateNow() {
    if (m_impl) m_impl->updateNow();
}

GP::Size WindowBase::size(uint32_t flags) const { return m_impl ? m_impl->size(flags) : GP::Size{}; }

void WindowBase::setRect(const GP::Rect& rect, uint32_t flags) {
    if (m_impl) m_impl->setRect(rect, flags);
}

void WindowBase::setSizePixels(GP::Size size, uint32_t flags) {
    // The pixel flag is added to the caller's, so the default flags of 1 mean the client area in
    // physical pixels.
    if (m_impl) m_impl->setSize(size, flags | DETAIL::WindowImpl::ePixels);
}

// A scale of 1 keeps callers that multiply or divide by it working without a window.
float WindowBase::renderScale() const { return m_impl ? m_impl->renderScale() : 1.0f; }

float WindowBase::dpiScale() const { return m_impl ? m_impl->dpiScale() : 1.0f; }

GP::Point WindowBase::clientPointToScreen(GP::Point logical) const {
    return m_impl ? m_impl->clientPointToScreen(logical) : GP::Point{};
}

void WindowBase::setCursorPosition(GP::Point screenPixels) {
    if (m_impl) m_impl->setCursorPosition(screenPixels);
}

void WindowBase::focus() {
    if (m_impl) m_impl->focus();
}

void WindowBase::focusRoot() {
    if (m_impl) m_impl->focusRoot();
}

void WindowBase::beginRelativeMouse() {
    if (m_impl) m_impl->beginRelativeMouse();
}

void WindowBase::endRelativeMouse() {
    if (m_impl) m_impl->endRelativeMouse();
}

bool WindowBase::grabInput(bool grab) { return m_impl != nullptr && m_impl->grabInput(grab); }

uintptr_t WindowBase::nativeHandle() const { return m_impl ? m_impl->nativeHandle() : 0; }

void WindowBase::destroy() {
    if (m_impl) m_impl->destroy();
}

}  // namespace Orv::UIA
