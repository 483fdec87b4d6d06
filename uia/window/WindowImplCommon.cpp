/*
 * Holds the window behaviour that does not depend on the window system: lifetime, geometry,
 * painting, input and focus. Commands from the owner and reports from the window system come in
 * here; they update the state and then call the native functions or send events to the owner, some
 * of which go on to the application when unhandled. Handlers may destroy the window while such a
 * call is running, so work that sends events runs inside dispatch, which counts nesting and holds
 * back deletion until the outermost call ends. Once the native window is gone the object is handed
 * to the message loop, and until then its methods check m_nativeAlive before they touch the native
 * side. Sizes and positions are kept in physical pixels inside and converted at the edges by
 * toPixels and toLogical.
 */
#include "uia/window/WindowImplCommon.h"

#include "gp/storage/ResourceStream.h"
#include "gp/text/Utf8.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/input/KeyCodes.h"
#include "uia/input/ScanCodeTable.h"
#include "uia/window/LayeredPixels.h"
#include "uia/window/WindowBase.h"
#include "uia/window/WindowEvents.h"
#include "uia/window/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

// Not owned. It is cleared when that window goes, since a stale pointer here would block input to
// all the others.
WindowImplCommon* g_modalWindow = nullptr;
// Windows that are active; the application hears when the first becomes active and the last
// stops being so.
int g_activeWindows = 0;

constexpr uint32_t kSystemWindowColour = 0xFFFFFF;
// The modified marker shown after the title.
constexpr std::string_view kModifiedMarker = "*";

void sendToApplication(uint32_t type) {
    if (Application* application = currentApplication()) application->sendEvent(type, nullptr, nullptr);
}

}  // namespace

WindowImplCommon::WindowImplCommon(WindowBase& owner) : m_owner(&owner), m_deviceContext(*this) {}

// nativeWindowGone has already cleared both in the usual course; this covers an object deleted
// without passing through it, so that the count of active windows stays right.
WindowImplCommon::~WindowImplCommon() {
    if (g_modalWindow == this) g_modalWindow = nullptr;
    if (m_active) --g_activeWindows;
}

WindowImplCommon* WindowImplCommon::modalWindow() { return g_modalWindow; }

void WindowImplCommon::setModalWindow(WindowImplCommon* window) { g_modalWindow = window; }

// ---- lifecycle --------------------------------------------------------------------------------

template <class Step>
void WindowImplCommon::dispatch(Step&& step) {
    // The count stays above zero while the step runs, so this object outlives whatever the
    // handlers do. endDispatch may hand it over for deletion, which is why it comes last.
    ++m_reentrancy;
    step();
    endDispatch();
}

void WindowImplCommon::endDispatch() {
    --m_reentrancy;
    deleteWhenIdle();
}

// Once no dispatch of this window runs, the window system hands it (and an owner made to go with
// its native window) to the loop, which deletes them when the pass in progress is over.
void WindowImplCommon::deleteWhenIdle() {
    // All four conditions matter: deletion was asked for, the native window is gone, no dispatch
    // is on the stack, and the handover has not been made before. The last one keeps the loop from
    // getting the same object twice.
    if (!m_deletionPending || m_nativeAlive || m_reentrancy > 0 || m_handedToLoop) return;
    m_handedToLoop = true;
    // The owner no longer points here, so its destructor leaves this object alone.
    WindowBase* owner = std::exchange(m_owner, nullptr);
    // Ownership passes to the loop here: the owner if it was made to go with its window, and this
    // object as the window system gives it up.
    MessageLoop& loop = MessageLoop::current();
    if (m_ownerDeletedWithNative && owner != nullptr) loop.deleteLater(std::unique_ptr<WindowBase>(owner));
    if (WindowSystem* system = WindowSystem::current()) loop.deleteLater(system->releaseImpl(this));
}

// Brings the state in line with a native window that no longer exists. It deletes nothing itself:
// it sets m_deletionPending, and the next deleteWhenIdle that finds no dispatch running acts on
// it.
void WindowImplCommon::nativeWindowGone() {
    m_nativeAlive = false;
    if (WindowSystem* system = WindowSystem::current()) system->removeWindow(this);
    // From here on the owner's calls do nothing. The comparison leaves the owner alone if it is
    // linked to another implementation by now.
    if (m_owner != nullptr && m_owner->impl() == this) m_owner->attachImpl(nullptr);
    if (m_mouseCaptured || m_relativeMouse) {
        nativeSelectRawMotion(false);
        nativeGrabPointer(false);
    }
    if (m_inputGrabbed) nativeGrabInput(false);
    m_mouseCaptured = m_relativeMouse = m_inputGrabbed = false;
    // Clearing m_active along with the count keeps the destructor from subtracting this window a
    // second time.
    if (m_active) {
        m_active = false;
        --g_activeWindows;
    }
    if (g_modalWindow == this) g_modalWindow = nullptr;
    m_deletionPending = true;
}

void WindowImplCommon::destroy() {
    if (!m_nativeAlive) return;
    // eWindowDestroyed goes out while the native window still exists, so handlers can still ask
    // for its size or position. The deletion that nativeWindowGone requests follows when this
    // dispatch ends, or an outer one if there is any.
    dispatch([this] {
        sendEvent(eWindowDestroyed, nullptr, false);
        // A handler may have destroyed the window already.
        if (!m_nativeAlive) return;
        nativeDestroy();
        nativeWindowGone();
    });
}

void WindowImplCommon::ownerDeleted() {
    // The owner is already in its destructor, so it must get no more events and must not be handed
    // to the loop for a second deletion. Both fields are cleared before the native teardown, which
    // could otherwise reach it.
    m_owner = nullptr;
    m_ownerDeletedWithNative = false;
    if (m_nativeAlive) {
        nativeDestroy();
        nativeWindowGone();
    }
    m_deletionPending = true;
    // When the owner is deleted from within one of its own event handlers, a dispatch is still
    // running and this does nothing; the outermost endDispatch finishes the job.
    deleteWhenIdle();
}

bool WindowImplCommon::sendEvent(uint32_t type, void* data, bool forward) {
    bool handled = false;
    // Counting here as well protects calls made outside dispatch, such as the size-limit question
    // during creation.
    ++m_reentrancy;
    // The owner is null after ownerDeleted; the event is then unhandled and can still be
    // forwarded.
    if (m_owner != nullptr) handled = m_owner->sendEvent(type, data, m_owner);
    if (!handled && forward) {
        if (Application* application = currentApplication()) handled = application->sendEvent(type, data, nullptr);
    }
    --m_reentrancy;
    // Deletion waits for the dispatch that called this, and in any case for the loop.
    deleteWhenIdle();
    // The result is a local, so it can be returned even when the line before has handed this
    // object to the loop.
    return handled;
}

bool WindowImplCommon::inputBlocked() const {
    // While a modal window is set, user input and close requests for every other window are
    // dropped; the modal window itself gets its own.
    return !m_nativeAlive || (g_modalWindow != nullptr && g_modalWindow != this);
}

// ---- creation ---------------------------------------------------------------------------------

bool WindowImplCommon::create(const WindowCreationParams& params) {
    // The scale settings have to be in place before planFor, which converts sizes through
    // dpiScale.
    m_highResolution = params.highResolutionRendering;
    m_dpiAware = params.dpiAware;
    m_wholeNumberScale = params.wholeNumberScale;
    m_fixedScale = params.fixedScale;
    // Read once, at creation: changing the owner's setting later has no effect on this window.
    m_ownerDeletedWithNative = m_owner->deleteWithNativeWindow();
    if (params.flags & WindowCreationParams::eParentGiven) {
        m_owner->setParent(params.parent);
        // A parent whose native window is gone abandons the creation.
        if (params.parent == nullptr || params.parent->impl() == nullptr) return false;
    }
    if (params.styleFlags & WindowCreationParams::eLayered) {
        // Set before the plan is made, because planFor takes its layered field from m_layered.
        m_layered = true;
        m_owner->setLayered(true);
    }
    m_plan = planFor(params);
    m_title = m_plan.title;
    if (!nativeCreate(m_plan)) return false;
    m_nativeAlive = true;
    if (WindowSystem* system = WindowSystem::current()) system->addWindow(this);
    // The window is alive and registered by now, so a handler can use it fully. The result is true
    // even if a handler destroys it again, which is why Window::createAs asks hasNativeWindow
    // afterwards.
    dispatch([this] { sendEvent(eWindowCreated, nullptr, false); });
    return true;
}

tNativeWindowPlan WindowImplCommon::planFor(const WindowCreationParams& params) {
    tNativeWindowPlan plan;
    plan.fixedSize = (params.styleFlags & WindowCreationParams::eFixedSize) != 0;
    plan.frameless = (params.styleFlags & WindowCreationParams::eFrameless) != 0;
    plan.acceptsDrops = (params.styleFlags & WindowCreationParams::eAcceptDrops) != 0;
    plan.layered = m_layered;
    plan.popupMenu = (params.styleFlags & WindowCreationParams::ePopupMenu) != 0;
    plan.zoomMenuItem = (params.styleFlags & WindowCreationParams::eZoomMenuItem) != 0;
    plan.toolbarMenuItem = (params.styleFlags & WindowCreationParams::eToolbarMenuItem) != 0;
    // A popup menu has no frame and keeps the size its items need.
    plan.frameless = plan.frameless || plan.popupMenu;
    plan.fixedSize = plan.fixedSize || plan.popupMenu;
    // This is the window's own scale; a position relative to a parent uses the parent's scale
    // below.
    float scale = dpiScale();

    plan.clientSize = kDefaultClientSize;
    if (params.flags & WindowCreationParams::eSizeGiven) {
        GP::Size size{params.rect.width(), params.rect.height()};
        // Only a client size in logical units is scaled: at 144 DPI, 400 by 300 becomes 600 by
        // 450. Any other size is taken as it stands.
        if ((params.flags & WindowCreationParams::eSizeIsClientSize) &&
            !(params.flags & WindowCreationParams::eSizeInPixels)) {
            size.width = static_cast<int32_t>(std::lround(static_cast<float>(size.width) * scale));
            size.height = static_cast<int32_t>(std::lround(static_cast<float>(size.height) * scale));
        }
        // A frame size is taken as the client size: window managers add their decorations
        // outside the client window and tell their size only once it is shown.
        plan.clientSize = {std::max(size.width, 1), std::max(size.height, 1)};
    }
    if (params.flags & WindowCreationParams::ePositionGiven) {
        GP::Point position{params.rect.left, params.rect.top};
        // Without a parent the position is taken as screen pixels. With one, a logical position is
        // scaled by the parent's factor, so 100 under a parent at 1.5 becomes 150.
        if (params.parent != nullptr && !(params.flags & WindowCreationParams::ePositionInPixels)) {
            float parentScale = params.parent->impl() != nullptr ? params.parent->impl()->dpiScale() : scale;
            position.x = static_cast<int32_t>(std::lround(static_cast<float>(position.x) * parentScale));
            position.y = static_cast<int32_t>(std::lround(static_cast<float>(position.y) * parentScale));
        }
        WindowSystem* system = WindowSystem::current();
        // The check uses the final client width in pixels, so it has to come after the size has
        // been worked out.
        if (system != nullptr && !plan.popupMenu)
            position = system->screens().keepOnScreen(position, plan.clientSize.width);
        plan.framePosition = position;
    }
    if (params.flags & WindowCreationParams::eTitleGiven) plan.title = params.title;
    if (params.flags & WindowCreationParams::eBackgroundGiven) {
        // Only a full zero stands for the system colour, here white. The top byte is masked off
        // after that test, so 0xFF000000 gives black.
        plan.background = params.backgroundColour == 0 ? kSystemWindowColour : params.backgroundColour & 0xFFFFFF;
    }
    // Comes last because it reads fixedSize and clientSize from the plan. The owner is asked at
    // this point before any native window exists.
    askSizeLimits(plan);
    return plan;
}

// A fixed-size window keeps its size; others may be limited by their owner's answer.
void WindowImplCommon::askSizeLimits(tNativeWindowPlan& plan) {
    // The plan is reused when the DPI changes, so limits from an earlier answer are dropped first;
    // an owner that no longer answers has none.
    plan.minimumSize.reset();
    plan.maximumSize.reset();
    if (plan.fixedSize) {
        plan.minimumSize = plan.maximumSize = plan.clientSize;
        return;
    }
    tQuerySizeLimitsEventData limits;
    if (!sendEvent(eQuerySizeLimits, &limits, false)) return;
    // Limits are answered in logical units: at a scale of 1.5 a minimum of 200 by 100 becomes 300
    // by 150.
    auto pixels = [this](GP::Size size) { return GP::Size{toPixels(size.width), toPixels(size.height)}; };
    if (limits.flags & tQuerySizeLimitsEventData::eMinimumGiven) plan.minimumSize = pixels(limits.minimum);
    if (limits.flags & tQuerySizeLimitsEventData::eMaximumGiven) {
        GP::Size maximum = pixels(limits.maximum);
        // The cap applies after scaling: a maximum width of 12000 at a scale of 2 comes to 24000
        // and is cut to 16000.
        plan.maximumSize = GP::Size{std::min(maximum.width, 16000), std::min(maximum.height, 16000)};
    }
}

// ---- scales and geometry ----------------------------------------------------------------------

int32_t WindowImplCommon::dpi() const {
    WindowSystem* system = WindowSystem::current();
    // 96 DPI gives a scale of 1, so without a window system logical units and pixels are the same.
    return system != nullptr ? system->dpi() : 96;
}

float WindowImplCommon::dpiScale() const {
    if (!m_dpiAware) return 1.0f;
    // A fixed scale wins over both the desktop's DPI and whole-number rounding.
    if (m_fixedScale > 0) return static_cast<float>(m_fixedScale);
    const float scale = static_cast<float>(dpi()) * (1.0f / 96.0f);
    // 120 DPI gives 1.25, or 1 with whole numbers. The lower bound matters below 48 DPI, where
    // rounding would give 0 and toLogical would divide by it.
    return m_wholeNumberScale ? std::max(1.0f, std::round(scale)) : scale;
}

// Rounds up, so that a DPI scale of 1.25 gets a back buffer at 2 rather than one with too few
// pixels.
float WindowImplCommon::renderScale() const { return m_highResolution ? std::ceil(dpiScale()) : 1.0f; }

int32_t WindowImplCommon::toPixels(int32_t logical) const {
    // Halves round away from zero: at a scale of 1.5, 3 gives 4.5 and so 5, and -3 gives -5.
    return static_cast<int32_t>(std::lround(static_cast<float>(logical) * dpiScale()));
}

int32_t WindowImplCommon::toLogical(int32_t pixels) const {
    // Not an exact inverse of toPixels. At 1.5, 4 pixels give 2.67 and so 3, which converts back
    // to 5 pixels; a pixel value that must survive unchanged should be passed with ePixels.
    return static_cast<int32_t>(std::lround(static_cast<float>(pixels) / dpiScale()));
}

GP::Rect WindowImplCommon::clientBounds() const {
    GP::Size size = nativeClientSize();
    return {0, 0, size.width, size.height};
}

GP::Rect WindowImplCommon::rect(uint32_t flags) const {
    if (!m_nativeAlive) return {};
    GP::Rect pixels = (flags & eClient) ? nativeClientRect() : nativeFrameRect();
    if (flags & ePixels) return pixels;
    return {toLogical(pixels.left), toLogical(pixels.top), toLogical(pixels.right), toLogical(pixels.bottom)};
}

void WindowImplCommon::setRect(const GP::Rect& rect, uint32_t flags) {
    if (!m_nativeAlive) return;
    GP::Rect pixels = rect;
    if (!(flags & ePixels)) {
        // Edges are converted one by one, so the width can differ from the converted width: at
        // 1.5, edges 1 and 4 become 2 and 6, which is 4 pixels, while a width of 3 alone gives 5.
        // Rectangles that touch in logical units still touch in pixels.
        pixels = {toPixels(rect.left), toPixels(rect.top), toPixels(rect.right), toPixels(rect.bottom)};
    }
    GP::Rect frame = nativeFrameRect();
    GP::Rect client = nativeClientRect();
    // Decorations: what the frame adds around the client area.
    int32_t left = client.left - frame.left, top = client.top - frame.top;
    int32_t right = frame.right - client.right, bottom = frame.bottom - client.bottom;
    // nativeMoveResize takes the frame's position with the client's size, so one of the two has to
    // be corrected. With 4 pixels of border and 26 at the top, a client rectangle at (200, 200)
    // puts the frame at (196, 174), and a frame of 300 by 200 leaves a client area of 292 by 170.
    GP::Point framePosition{pixels.left, pixels.top};
    GP::Size clientSize{pixels.width(), pixels.height()};
    if (flags & eClient) {
        framePosition = {pixels.left - left, pixels.top - top};
    } else {
        clientSize = {pixels.width() - left - right, pixels.height() - top - bottom};
    }
    clientSize = {std::max(clientSize.width, 1), std::max(clientSize.height, 1)};
    m_plan.clientSize = clientSize;
    if (m_plan.fixedSize) {
        // A fixed-size window has equal minimum and maximum. They must follow the new size before
        // the resize is asked for, as the old pair still names the old size.
        m_plan.minimumSize = m_plan.maximumSize = clientSize;
        nativeUpdateSizeLimits(m_plan);
    }
    nativeMoveResize(framePosition, clientSize);
    if (!isNormal()) {
        dispatch([this] {
            tResizedEventData resized{tResizedEventData::eNormal};
            sendEvent(eResized, &resized, false);
        });
    }
}

GP::Point WindowImplCommon::position(uint32_t flags) const {
    GP::Rect r = rect(flags);
    return {r.left, r.top};
}

void WindowImplCommon::setPosition(GP::Point position, uint32_t flags) {
    if (!m_nativeAlive) return;
    GP::Point pixels = position;
    if (!(flags & ePixels)) pixels = {toPixels(position.x), toPixels(position.y)};
    if (flags & eClient) {
        GP::Rect frame = nativeFrameRect(), client = nativeClientRect();
        // The native call positions the frame, so a client position is moved up and left by the
        // decorations.
        pixels = {pixels.x - (client.left - frame.left), pixels.y - (client.top - frame.top)};
    }
    // A window moved while the mouse holds it follows the pointer wherever it goes.
    if (!m_mouseCaptured) {
        if (WindowSystem* system = WindowSystem::current()) {
            // A window narrower than 250 pixels is treated as 250 wide, the width that has to stay
            // visible.
            pixels = system->screens().keepOnScreen(pixels, std::max(nativeFrameRect().width(), 250));
        }
    }
    // The empty size leaves the window's size as it is.
    nativeMoveResize(pixels, std::nullopt);
}

GP::Size WindowImplCommon::size(uint32_t flags) const {
    GP::Rect r = rect(flags);
    return {r.width(), r.height()};
}

void WindowImplCommon::setSize(GP::Size size, uint32_t flags) {
    if (!m_nativeAlive) return;
    GP::Size pixels = size;
    if (!(flags & ePixels)) pixels = {toPixels(size.width), toPixels(size.height)};
    if (!(flags & eClient)) {
        GP::Rect frame = nativeFrameRect(), client = nativeClientRect();
        // A frame size loses the decorations on both sides: with 8 pixels of them across, a frame
        // 300 wide means a client area of 292.
        pixels = {pixels.width - (frame.width() - client.width()), pixels.height - (frame.height() - client.height())};
    }
    // Taking off the decorations can leave zero or less; a window keeps at least one pixel each
    // way.
    pixels = {std::max(pixels.width, 1), std::max(pixels.height, 1)};
    m_plan.clientSize = pixels;
    if (m_plan.fixedSize) {
        m_plan.minimumSize = m_plan.maximumSize = pixels;
        nativeUpdateSizeLimits(m_plan);
    }
    nativeMoveResize(std::nullopt, pixels);
    if (!isNormal()) {
        dispatch([this] {
            tResizedEventData resized{tResizedEventData::eNormal};
            sendEvent(eResized, &resized, false);
        });
    }
}

void WindowImplCommon::zoom() {
    if (!m_nativeAlive || !isNormal()) return;
    tQueryZoomSizeEventData zoomSize;
    bool answered = false;
    dispatch([&] { answered = sendEvent(eQueryZoomSize, &zoomSize, false); });
    // The handler may have destroyed the window, so it is checked again before the answer is used.
    if (answered && m_nativeAlive) setSize(zoomSize.size, eClient);
}

bool WindowImplCommon::isZoomed() {
    if (!isNormal()) return false;
    tQueryZoomSizeEventData zoomSize;
    bool answered = false;
    dispatch([&] { answered = sendEvent(eQueryZoomSize, &zoomSize, false); });
    // An owner that gives no answer has no other size to zoom to, so its normal window counts as
    // zoomed. Otherwise the sizes are compared in logical units, as the handler gave them.
    return !answered || size(eClient) == zoomSize.size;
}

GP::Rect WindowImplCommon::clientRectToScreen(const GP::Rect& logical) const {
    // Without a native window the origin is (0, 0) and only the scaling remains.
    GP::Rect client = m_nativeAlive ? nativeClientRect() : GP::Rect{};
    return {client.left + toPixels(logical.left), client.top + toPixels(logical.top),
            client.left + toPixels(logical.right), client.top + toPixels(logical.bottom)};
}

GP::Point WindowImplCommon::clientPointToScreen(GP::Point logical) const {
    GP::Rect client = m_nativeAlive ? nativeClientRect() : GP::Rect{};
    // With the client area at 104 and a scale of 1.5, a logical x of 10 gives 104 + 15 = 119.
    return {client.left + toPixels(logical.x), client.top + toPixels(logical.y)};
}

GP::Point WindowImplCommon::screenPointToClient(GP::Point pixels) const {
    GP::Rect client = m_nativeAlive ? nativeClientRect() : GP::Rect{};
    // The origin is taken off in pixels before dividing: (119 - 104) / 1.5 gives 10 again.
    return {toLogical(pixels.x - client.left), toLogical(pixels.y - client.top)};
}

// ---- title, icon, cursor ----------------------------------------------------------------------

void WindowImplCommon::refreshTitle() {
    // The marker is added only to what is shown. m_title stays without it, so repeated changes
    // never pile up markers and clearing the modified state brings back the plain title.
    if (m_nativeAlive) nativeSetTitle(m_modified ? m_title + std::string(kModifiedMarker) : m_title);
}

void WindowImplCommon::setTitle(std::string_view title) {
    m_title = title;
    refreshTitle();
}

void WindowImplCommon::setCursorPosition(GP::Point screenPixels) {
    if (m_nativeAlive) nativeWarpPointer(screenPixels);
}

void WindowImplCommon::setModified(bool modified) {
    m_modified = modified;
    refreshTitle();
}

void WindowImplCommon::setIcon(const GP::ResourceModule& module, int32_t iconId) {
    GP::ResourceStream stream;
    Picture icon;
    // Each step runs only if the one before worked; a missing resource or a picture that does not
    // load leaves the present icon in place.
    if (m_nativeAlive && GP::openResource(stream, module, iconId, "ICON") && icon.load(stream)) nativeSetIcon(icon);
}

void WindowImplCommon::setCursor(CursorHandle cursor) {
    // Kept besides being applied, because applyCursorWarp later looks at whether this cursor is
    // the hidden one.
    m_customCursor = cursor;
    m_customCursorActive = true;
    if (m_nativeAlive) nativeApplyCursor(cursor);
}

void WindowImplCommon::restoreCursor() {
    // Without a custom cursor there is nothing to undo, and the native cursor is left alone.
    if (!m_customCursorActive) return;
    m_customCursorActive = false;
    m_customCursor = 0;
    if (m_nativeAlive) nativeApplyCursor(CursorTable::standardCursor(eCursorArrow));
}

// ---- showing and the window's state -----------------------------------------------------------

bool WindowImplCommon::isVisible() const { return m_nativeAlive && nativeIsVisible(); }

void WindowImplCommon::show(bool visible) {
    if (m_nativeAlive) nativeShow(visible);
}

void WindowImplCommon::raise() {
    if (m_nativeAlive) nativeRaise();
}

void WindowImplCommon::focus() {
    if (m_nativeAlive) nativeFocus();
}

void WindowImplCommon::maximize() {
    if (m_nativeAlive) nativeMaximize();
}

void WindowImplCommon::minimize() {
    if (m_nativeAlive) nativeMinimize();
}

void WindowImplCommon::restore() {
    if (m_nativeAlive) nativeRestore();
}

// The state is set before the window system is asked, so that handlers of the events the change
// causes see it already.
bool WindowImplCommon::enterFullScreen() {
    if (!m_nativeAlive) return false;
    if (m_fullScreen) return true;
    m_fullScreen = true;
    // When the window system refuses, the early change of state is taken back, and the caller gets
    // false.
    if (!nativeSetFullScreen(true)) m_fullScreen = false;
    return m_fullScreen;
}

void WindowImplCommon::exitFullScreen() {
    if (!m_nativeAlive || !m_fullScreen) return;
    m_fullScreen = false;
    nativeSetFullScreen(false);
}

// ---- painting ---------------------------------------------------------------------------------

void WindowImplCommon::blitPixels(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) {
    if (m_nativeAlive) nativeBlit(picture, source, x, y);
}

void WindowImplCommon::invalidate() {
    // Only notes the area; the painting is done by paint, through updateNow or when the loop gets
    // to it.
    if (m_nativeAlive) m_invalid.add(clientBounds());
}

void WindowImplCommon::invalidateRect(const GP::Rect& logical) {
    if (!m_nativeAlive) return;
    GP::Rect pixels{toPixels(logical.left), toPixels(logical.top), toPixels(logical.right), toPixels(logical.bottom)};
    // Clipping to the client area keeps the bounds that paint hands to the handler inside the
    // window.
    m_invalid.add(pixels.intersected(clientBounds()));
}

void WindowImplCommon::invalidateRegion(const GP::Region& logical) {
    for (const GP::Rect& rect : logical.rectangles()) invalidateRect(rect);
}

void WindowImplCommon::handleExposed(const GP::Rect& clientPixels) {
    // Exposed areas arrive in pixels already and are not scaled.
    if (m_nativeAlive) m_invalid.add(clientPixels.intersected(clientBounds()));
}

// A hidden window keeps its invalid area, so what was missed meanwhile is painted once it shows.
bool WindowImplCommon::needsPaint() const { return m_nativeAlive && !m_invalid.isEmpty() && isVisible(); }

void WindowImplCommon::updateNow() {
    if (needsPaint()) paint();
}

void WindowImplCommon::paint() {
    // The handler gets one rectangle around everything invalid: corners at (0, 0)-(10, 10) and
    // (90, 90)-(100, 100) lead to a paint of (0, 0)-(100, 100).
    GP::Rect paintRect = m_invalid.bounds();
    // Cleared before the handler runs, so that areas it invalidates while painting are kept for
    // the next paint instead of being wiped out.
    m_invalid.clear();
    // A layered window shows what updateLayered gave it and is never asked to paint.
    if (m_layered || paintRect.isEmpty()) return;
    dispatch([&] {
        m_deviceContext.beginPaint(paintRect, renderScale(), dpiScale());
        // The event carries an untyped pointer, so it is converted to DeviceContext first, the
        // type that handlers cast it back to.
        sendEvent(ePaint, static_cast<DeviceContext*>(&m_deviceContext), false);
        m_deviceContext.endPaint();
    });
}

// False when nothing was shown: the native window is gone or the picture cannot be converted.
bool WindowImplCommon::updateLayered(const Picture& picture) {
    Picture premultiplied;
    if (!m_nativeAlive || !LayeredPixels::premultiply(picture, premultiplied)) return false;
    // The window takes the picture's size, so the plan is kept in step with it.
    m_plan.clientSize = {picture.width(), picture.height()};
    nativePutLayered(premultiplied);
    return true;
}

void WindowImplCommon::reportResized(GP::Size clientPixels, int32_t state) {
    // The plan is updated before the event, so it holds the new size while handlers run.
    m_plan.clientSize = clientPixels;
    dispatch([&] {
        tResizedEventData resized{state};
        sendEvent(eResized, &resized, false);
    });
}

void WindowImplCommon::handleResized(GP::Size clientPixels) {
    if (m_nativeAlive)
        reportResized(clientPixels, m_maximized ? tResizedEventData::eMaximized : tResizedEventData::eNormal);
}

void WindowImplCommon::handleStateChanged(bool maximized, bool minimized) {
    // A report that changes neither state is dropped, so the owner gets no eResized for it.
    if (!m_nativeAlive || (maximized == m_maximized && minimized == m_minimized)) return;
    m_maximized = maximized;
    m_minimized = minimized;
    // Minimized goes before maximized: a maximized window that is minimized reports eMinimized,
    // and eMaximized again when it comes back, because both flags are kept.
    reportResized(nativeClientSize(), m_minimized   ? tResizedEventData::eMinimized
                                      : m_maximized ? tResizedEventData::eMaximized
                                                    : tResizedEventData::eNormal);
}

void WindowImplCommon::handleRaisedToTop() {
    if (m_nativeAlive) dispatch([this] { sendEvent(eRaisedToTop, nullptr, false); });
}

void WindowImplCommon::handleDpiChanged(int32_t previousDpi) {
    if (!m_nativeAlive || !m_dpiAware || previousDpi <= 0) return;
    const float previousScale = static_cast<float>(previousDpi) * (1.0f / 96.0f);
    auto rescaled = [&](int32_t pixels) {
        // Goes back to logical units with the old scale and out again with the present one: from
        // 96 to 144 DPI a width of 800 becomes 1200. This relies on dpi() already giving the new
        // value when the change is reported.
        return std::max(toPixels(static_cast<int32_t>(std::lround(static_cast<float>(pixels) / previousScale))), 1);
    };
    GP::Size client = nativeClientSize();
    GP::Size pixels{rescaled(client.width), rescaled(client.height)};
    m_plan.clientSize = pixels;
    // Limits given in logical units come out at other pixel sizes now.
    askSizeLimits(m_plan);
    // The new limits go out before the resize, since the old ones were worked out for the previous
    // scale.
    nativeUpdateSizeLimits(m_plan);
    nativeMoveResize(std::nullopt, pixels);
    dispatch([this] {
        tScaleChangedEventData scale{renderScale()};
        sendEvent(eScaleChanged, &scale, false);
        // Everything is repainted, and only after the handlers have adapted to the new scale.
        invalidate();
    });
}

// ---- pointer ----------------------------------------------------------------------------------

MouseEventData WindowImplCommon::mouseData(const tPointerInput& input, bool withWarp) const {
    MouseEventData data;
    // m_warp is the distance, in logical units, that the pointer has been moved back during a
    // drag. Adding it makes positions run on past the screen's edge.
    data.x = toLogical(input.x) + (withWarp ? m_warp.x : 0);
    data.y = toLogical(input.y) + (withWarp ? m_warp.y : 0);
    data.modifiers = modifierWord(input.modifiers);
    return data;
}

int32_t WindowImplCommon::clickKind(int32_t button, const tPointerInput& input) {
    uint32_t limit = WindowSystem::current() != nullptr ? WindowSystem::current()->doubleClickTimeMs() : 500;
    // The same button, within the time limit and close to the last press on each axis. With a
    // limit of 500, presses at 1000 and 1400 ms make a double click, and one at 1600 ms is a plain
    // press again.
    bool isDouble = m_lastPress && m_lastPress->button == button && input.time - m_lastPress->time <= limit &&
                    std::abs(input.x - m_lastPress->x) <= kDoubleClickDistance &&
                    std::abs(input.y - m_lastPress->y) <= kDoubleClickDistance;
    // A double click ends the sequence: a third press starts a new one.
    if (isDouble) {
        m_lastPress.reset();
        return MouseEventData::eDoubleClick;
    }
    m_lastPress = tLastPress{button, input.time, input.x, input.y};
    return MouseEventData::ePress;
}

void WindowImplCommon::handleButton(int32_t button, bool press, const tPointerInput& input) {
    if (inputBlocked()) return;
    dispatch([&] {
        // A right click brings the window to the front, as a left click does through the window manager.
        if (press && button == MouseEventData::eRight) raise();
        MouseEventData data = mouseData(input, false);
        data.button = button;
        if (press) {
            data.clickKind = clickKind(button, input);
            m_warp = {};
            // Set before the event is sent, so handlers already see the mouse as held. From now on
            // motion is sent as eMouseDrag and leaving the window is ignored.
            m_mouseCaptured = true;
        } else {
            data.clickKind = MouseEventData::eRelease;
            if (m_mouseCaptured) {
                // The hold ends before the owner hears of the release, so a handler that moves the
                // window gets the usual keep-on-screen correction.
                m_mouseCaptured = false;
                if (m_relativeMouse) nativeGrabPointer(false);
                m_warp = {};
            }
        }
        sendEvent(eMouseButton, &data, false);
    });
}

void WindowImplCommon::applyCursorWarp(const tPointerInput& input) {
    WindowSystem* system = WindowSystem::current();
    // Only a hidden pointer can be moved without the user seeing it jump.
    if (system == nullptr || !m_customCursorActive || !CursorTable::isHiddenCursor(m_customCursor)) return;
    const GP::Rect& desktop = system->screens().virtualDesktop();
    int32_t x = input.screenX - desktop.left, y = input.screenY - desktop.top;
    // Still away from the edges of the virtual desktop, so the pointer has room to move.
    if (x >= kWarpEdge && y >= kWarpEdge && x < desktop.width() - 1 && y < desktop.height() - 1) return;
    const GP::Rect& primary = system->screens().primary().monitor;
    GP::Point centre{primary.left + primary.width() / 2, primary.top + primary.height() / 2};
    // Stores the jump, so that the next position plus m_warp goes on from here. At a scale of 1 on
    // a single 1920 by 1080 display, a pointer at x 1919 is put at 960 and 959 is added to the
    // offset.
    m_warp.x += toLogical(input.screenX - centre.x);
    m_warp.y += toLogical(input.screenY - centre.y);
    nativeWarpPointer(centre);
}

void WindowImplCommon::handleMotion(const tPointerInput& input) {
    if (inputBlocked()) return;
    dispatch([&] {
        // Kept without the warp offset; handleRawMotion sends it along as the position.
        m_lastMouse = {toLogical(input.x), toLogical(input.y)};
        // The data is taken before the warp is applied, because this input still has the old
        // pointer position. With the new offset added to it, the jump would be counted twice.
        MouseEventData data = mouseData(input, true);
        if (m_mouseCaptured) applyCursorWarp(input);
        // Entering is worked out from the first motion seen, so eMouseEnter comes ahead of that
        // move and once per visit.
        if (!m_mouseInside) {
            m_mouseInside = true;
            sendEvent(eMouseEnter, &data, false);
        }
        sendEvent(m_mouseCaptured ? eMouseDrag : eMouseMove, &data, false);
    });
}

void WindowImplCommon::handlePointerLeft(const tPointerInput& input) {
    // While the mouse is held the window keeps getting its moves; it leaves when it is let go.
    if (inputBlocked() || m_mouseCaptured || !m_mouseInside) return;
    dispatch([&] {
        m_mouseInside = false;
        MouseEventData data = mouseData(input, false);
        sendEvent(eMouseLeave, &data, false);
    });
}

void WindowImplCommon::handleWheel(int32_t notches, const tPointerInput& input) {
    if (inputBlocked()) return;
    dispatch([&] {
        tMouseWheelEventData data;
        data.x = input.x;
        data.y = input.y;
        data.modifiers = modifierWord(input.modifiers);
        // The sign gives the direction and fast turns add up: -2 notches give minus twice kNotch.
        // Shift turns the movement into a horizontal one.
        data.delta = notches * tMouseWheelEventData::kNotch;
        data.vertical = input.modifiers.shift ? 0 : 1;
        sendEvent(eMouseWheel, &data, false);
    });
}

void WindowImplCommon::handleRawMotion(double dx, double dy, const tModifierKeys& modifiers) {
    if (inputBlocked() || !m_relativeMouse) return;
    dispatch([&] {
        // The deltas are passed on unscaled, next to the last position from handleMotion.
        tRawMouseMotionEventData data{m_lastMouse.x, m_lastMouse.y, modifierWord(modifiers), dx, dy};
        sendEvent(eRawMouseMotion, &data, false);
    });
}

void WindowImplCommon::handleCaptureBroken() {
    if (!m_mouseCaptured && !m_inputGrabbed) return;
    // Cleared before the event, so a handler that looks at the state, or grabs again, starts from
    // a window that holds nothing.
    m_mouseCaptured = m_inputGrabbed = false;
    dispatch([this] { sendEvent(eCaptureLost, nullptr, false); });
}

void WindowImplCommon::beginRelativeMouse() {
    if (!m_nativeAlive) return;
    nativeSelectRawMotion(true);
    nativeGrabPointer(true);
    m_relativeMouse = true;
    // Counting as captured makes motion arrive as drags and keeps the window from reporting that
    // the pointer left.
    m_mouseCaptured = true;
}

void WindowImplCommon::endRelativeMouse() {
    if (!m_nativeAlive) return;
    nativeSelectRawMotion(false);
    m_relativeMouse = false;
    m_mouseCaptured = false;
    nativeGrabPointer(false);
}

bool WindowImplCommon::grabInput(bool grab) {
    if (!m_nativeAlive) return false;
    if (grab) {
        // Asking again while the grab is held does not reach the window system; a refusal leaves
        // the flag false, which the caller gets back.
        m_inputGrabbed = m_inputGrabbed || nativeGrabInput(true);
    } else if (std::exchange(m_inputGrabbed, false)) {
        nativeGrabInput(false);
    }
    return m_inputGrabbed;
}

// ---- keyboard ---------------------------------------------------------------------------------

uint32_t WindowImplCommon::modifiersAfter(const tKeyInput& input) {
    // The input carries the modifiers as they were before this key, so the key's own effect is
    // added: pressing Shift with nothing held gives Shift, and releasing it gives none.
    tModifierKeys keys = input.modifiersBefore;
    switch (input.role) {
    case eModifierRole::eShift: keys.shift = input.press; break;
    case eModifierRole::eCtrl: keys.ctrl = input.press; break;
    case eModifierRole::eAlt: keys.alt = input.press; break;
    case eModifierRole::eWindows: keys.windows = input.press; break;
    case eModifierRole::eCapsLock:
        // Caps Lock turns on or off as it goes down; X releases its lock only when the key comes
        // up again, so the state after the press is remembered for the release.
        if (input.press) m_capsLockAfterPress = !keys.capsLock;
        keys.capsLock = m_capsLockAfterPress;
        break;
    case eModifierRole::eNone: break;
    }
    return modifierWord(keys);
}

void WindowImplCommon::checkModifiers(uint32_t modifiers) {
    // A held modifier key that repeats changes nothing and sends no further event.
    if (modifiers == m_lastModifiers) return;
    // Stored before sending, so a nested key event during the handler compares with the new state.
    m_lastModifiers = modifiers;
    tModifiersEventData data{modifiers, 0};
    sendEvent(eModifiersChanged, &data, true);
}

void WindowImplCommon::handleKey(const tKeyInput& input) {
    if (inputBlocked()) return;
    dispatch([&] {
        // This ends the step before the modifiers and the set of held keys are touched, so a key
        // kept by the owner leaves no trace in either.
        if (m_owner != nullptr && m_owner->preTranslateKey(input.scanCode, input.press)) return;
        uint32_t modifiers = modifiersAfter(input);
        tKeyEventData data;
        // Key code and modifiers share one word, the modifiers in bits of their own.
        data.keyWord = input.keyCode | modifiers;
        data.physicalKey = ScanCodeTable::physicalKey(input.scanCode);
        // Alt on its own belongs to the system (menus): it changes the modifiers and nothing else.
        bool altKey = input.role == eModifierRole::eAlt;
        if (input.press) {
            // The insert fails for a key that is already down, which is how automatic repeats are
            // told from the first press.
            bool firstPress = m_keysDown.insert(input.scanCode).second;
            // On a press the modifier change is sent ahead of eKeyDown; on a release it follows
            // eKeyUp.
            checkModifiers(modifiers);
            if (altKey) return;
            data.firstPress = firstPress ? 1 : 0;
            bool handled = sendEvent(eKeyDown, &data, true);
            // Unhandled, Alt+F4 closes the window, as the system's default does.
            if (!handled && input.keyCode == functionKey(4) && (modifiers & eModifierAlt) && m_nativeAlive) {
                handleCloseRequest();
            }
        } else {
            m_keysDown.erase(input.scanCode);
            if (!altKey) sendEvent(eKeyUp, &data, true);
            checkModifiers(modifiers);
        }
    });
}

void WindowImplCommon::handleText(std::string_view utf8, const tModifierKeys& modifiers) {
    // Alt by itself makes no text, but together with Ctrl it does, since some keyboard layouts
    // type characters that way.
    if (inputBlocked() || (modifiers.alt && !modifiers.ctrl)) return;
    dispatch([&] {
        size_t offset = 0;
        // Sends one event per character and stops if a handler destroys the window in between.
        while (offset < utf8.size() && m_nativeAlive) {
            size_t start = offset;
            uint32_t codePoint = GP::Utf8::next(utf8, offset);
            // Control characters such as Tab, Enter and Delete go out as key events only. The
            // offset has already moved on, so skipping one cannot loop.
            if (codePoint < 0x20 || codePoint == 0x7F) continue;
            // The text is a view into the caller's buffer, as long as the character: two bytes for
            // an "é". A handler that wants to keep it has to copy it.
            tTextEventData data{utf8.substr(start, offset - start)};
            sendEvent(eTextInput, &data, true);
        }
    });
}

void WindowImplCommon::handleDeadCharacter(std::string_view utf8) {
    if (inputBlocked() || utf8.empty()) return;
    dispatch([&] {
        tTextEventData data{utf8};
        sendEvent(eDeadCharacter, &data, true);
    });
}

// ---- focus and closing ------------------------------------------------------------------------

void WindowImplCommon::handleFocus(bool gained) {
    // Repeated reports of the same state are dropped, which keeps the count of active windows
    // exact.
    if (!m_nativeAlive || gained == m_active) return;
    dispatch([&] {
        // Set ahead of the events so that a window destroyed by a handler is counted out once:
        // after a gain nativeWindowGone does it, during a loss the line at the end.
        m_active = gained;
        if (gained) {
            // The application hears before the window on a gain and after it on a loss. If a
            // second window gains the focus before the first loses it, the count goes 1, 2, 1 and
            // the application hears nothing.
            if (g_activeWindows++ == 0) sendToApplication(eAppActivated);
            sendEvent(eActivated, nullptr, false);
            sendEvent(eFocusGained, nullptr, false);
        } else {
            sendEvent(eFocusLost, nullptr, false);
            sendEvent(eDeactivated, nullptr, false);
            if (--g_activeWindows == 0) sendToApplication(eAppDeactivated);
        }
    });
}

void WindowImplCommon::handleCloseRequest() {
    if (inputBlocked()) return;
    dispatch([this] {
        tAllowEventData allow;
        sendEvent(eCloseRequest, &allow, false);
        // The answer is read after the handlers have run. destroy then works inside this dispatch,
        // so the object stays valid until the dispatch ends.
        if (allow.allow != 0) destroy();
    });
}

}  // namespace Orv::UIA::DETAIL
