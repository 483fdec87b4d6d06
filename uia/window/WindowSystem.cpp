/*
 * Holds the process's one window system in a file-level pointer and runs its life from start to
 * stop. Starting opens a platform-made system before publishing it; stopping takes windows,
 * deferred deletions, the message box presenter and the system down in that order. Each system
 * keeps two lists: the implementations it owns, and the plain pointers of registered windows that
 * painting and DPI changes walk.
 */
#include "uia/window/WindowSystem.h"

#include "uia/UiaPlatform.h"

#include "gp/common/MessageBox.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/window/WindowBase.h"
#include "uia/window/WindowImplCommon.h"

#include <algorithm>

namespace Orv::UIA {

namespace {

std::unique_ptr<WindowSystem> g_current;

}  // namespace

WindowSystem::~WindowSystem() = default;

bool WindowSystem::start(eWindowSystemKind kind) {
    if (g_current) return kind == eWindowSystemKind::eAutomatic || g_current->kind() == kind;
    std::unique_ptr<WindowSystem> system = Platform::createWindowSystem(kind);
    // A system that fails to open is destroyed here without being published, so current() stays
    // null and start can be tried again.
    if (!system || !system->open()) return false;
    g_current = std::move(system);
    g_current->rebuildScreens();
    if (GP::MessageBoxPresenter presenter = g_current->messageBoxPresenter()) GP::setMessageBoxPresenter(presenter);
    return true;
}

void WindowSystem::stop() {
    if (!g_current) return;
    // Windows still open go first, silently, while the system can still destroy them.
    std::vector<DETAIL::WindowImplCommon*> windows = g_current->m_windows;
    for (DETAIL::WindowImplCommon* window : windows) {
        // The owner is unlinked before the implementation hears that its owner is gone.
        if (WindowBase* owner = window->owner()) owner->attachImpl(nullptr);
        window->ownerDeleted();
    }
    // Shut-down runs outside any pass of the loop: what the windows handed over goes now, while
    // the system they belong to is still there.
    MessageLoop::current().destroyDeferred();
    if (g_current->messageBoxPresenter()) GP::setMessageBoxPresenter({});
    g_current->close();
    // The pointer is already null while the destructor runs, so current() no longer answers the
    // system then; close() above still finds it there.
    g_current.reset();
}

WindowSystem* WindowSystem::current() { return g_current.get(); }

eWindowSystemKind WindowSystem::kindFromArguments(std::span<const std::string> arguments) {
    // Only an exact match counts, at any position: "--headless=1" leaves the choice automatic.
    bool headless = std::find(arguments.begin(), arguments.end(), "--headless") != arguments.end();
    return headless ? eWindowSystemKind::eHeadless : eWindowSystemKind::eAutomatic;
}

void WindowSystem::rebuildScreens() { m_screens = ScreenList(queryScreens()); }

bool WindowSystem::refreshScreens() {
    ScreenList screens(queryScreens());
    if (screens == m_screens) return false;
    // The new list is stored before the event goes out, so handlers that read screens() see the
    // changed displays.
    m_screens = std::move(screens);
    if (Application* application = currentApplication()) application->sendEvent(eDisplaysChanged, nullptr, nullptr);
    return true;
}

void WindowSystem::displayLost() {
    // Set before the application is told, so isDisplayLost() already answers true inside its
    // handler.
    m_displayLost = true;
    if (Application* application = currentApplication()) application->onDisplayLost();
}

DETAIL::WindowImplCommon* WindowSystem::createWindow(WindowBase& owner, eWindowRole role,
                                                     const WindowCreationParams& params) {
    std::unique_ptr<DETAIL::WindowImplCommon> made = makeImpl(owner, role);
    if (!made) return nullptr;
    DETAIL::WindowImplCommon* impl = made.get();
    // Ownership is recorded before create() runs, so releaseImpl can find the implementation even
    // during creation.
    m_impls.push_back(std::move(made));
    owner.attachImpl(impl);
    impl->create(params);
    return impl;
}

std::unique_ptr<DETAIL::WindowImplCommon> WindowSystem::releaseImpl(DETAIL::WindowImplCommon* impl) {
    auto found =
        std::find_if(m_impls.begin(), m_impls.end(), [impl](const auto& owned) { return owned.get() == impl; });
    if (found == m_impls.end()) return nullptr;
    // Moved out first, because erasing the entry while it still owned the implementation would
    // delete it.
    std::unique_ptr<DETAIL::WindowImplCommon> released = std::move(*found);
    m_impls.erase(found);
    return released;
}

void WindowSystem::addWindow(DETAIL::WindowImplCommon* window) {
    // Adding a window twice keeps its first place, which preserves the oldest-first order.
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) m_windows.push_back(window);
}

void WindowSystem::removeWindow(DETAIL::WindowImplCommon* window) { std::erase(m_windows, window); }

bool WindowSystem::hasInvalidWindows() const {
    return std::any_of(m_windows.begin(), m_windows.end(),
                       [](const DETAIL::WindowImplCommon* window) { return window->needsPaint(); });
}

// What a window does may destroy windows or make new ones, so the walk goes over a copy and skips
// those that have gone meanwhile.
template <class Step>
void WindowSystem::forEachWindow(Step&& step) {
    std::vector<DETAIL::WindowImplCommon*> windows = m_windows;
    for (DETAIL::WindowImplCommon* window : windows) {
        // With a, b and c listed, if a's step removes b, b is skipped and c still gets its turn; a
        // window added meanwhile waits for the next walk.
        if (std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end()) step(*window);
    }
}

void WindowSystem::paintInvalidWindows() {
    forEachWindow([](DETAIL::WindowImplCommon& window) {
        // Tested at each window's turn, since painting an earlier one may have changed the answer.
        if (window.needsPaint()) window.paint();
    });
}

void WindowSystem::dpiChanged(int32_t previousDpi) {
    // dpi() must already give the new value: going from 96 to 144, the caller passes 96 while
    // dpi() answers 144.
    if (dpi() == previousDpi) return;
    forEachWindow([previousDpi](DETAIL::WindowImplCommon& window) { window.handleDpiChanged(previousDpi); });
}

}  // namespace Orv::UIA
