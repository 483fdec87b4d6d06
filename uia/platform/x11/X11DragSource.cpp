/*
 * Runs the source side of an XDND drag as a state machine around m_drag, which is set from start()
 * until the drag ends. While dragging, motion events find the window under the pointer and send it
 * enter, position and leave messages, with at most one position unanswered. The button's release
 * leads to the drop, first waiting for an outstanding status, and then to the wait for the
 * target's finished message. The message loop's deadline bounds both waits. Drop, refusal, timeout
 * and cancellation all end in finish(), which reports the result to the source.
 */
#include "uia/platform/x11/X11DragSource.h"

#include "gp/common/Trace.h"
#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"
#include "uia/app/MessageLoop.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/dragdrop/DropEffects.h"
#include "uia/input/Modifiers.h"
#include "uia/platform/x11/WindowImplBaseX11.h"
#include "uia/platform/x11/X11KeyTranslator.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <vector>

namespace Orv::UIA::DETAIL {

X11DragSource::X11DragSource(X11Connection& connection, const X11DndAtoms& dnd, const X11ClipboardAtoms& atoms,
                             DragDrop& dragDrop)
    : m_connection(connection),
      m_dnd(dnd),
      m_atoms(atoms),
      m_dragDrop(dragDrop),
      m_window(XCreateSimpleWindow(connection.display(), connection.root(), 0, 0, 1, 1, 0, 0, 0)),
      m_sender(connection, atoms),
      m_selection(connection, atoms, dnd.selection, m_window, m_sender) {
    // Never mapped: it speaks for the drag and owns its selection.
    XSelectInput(connection.display(), m_window, PropertyChangeMask);
    MessageLoop::current().addSource(this);
}

// A drag still running here gives back its grab and image but reports no eDragFinished, since
// finish() is not called.
X11DragSource::~X11DragSource() {
    MessageLoop::current().removeSource(this);
    if (m_drag) {
        letGo();
        m_drag.reset();
    }
    XDestroyWindow(m_connection.display(), m_window);
}

// False means that no drag began and nothing stays held: a drag already runs, there is no data,
// the window is hidden, or the grab or the selection failed.
bool X11DragSource::start(WindowImplBaseX11& origin, EventTarget& source, std::shared_ptr<LocalDragData> data,
                          uint32_t allowedEffects, const Picture* image) {
    Display* display = m_connection.display();
    if (m_drag || data == nullptr || !origin.isVisible()) return false;
    // The pointer, and the keyboard for Escape, are the drag's until it ends.
    if (!origin.grabInput(true)) {
        GP::trace(X11DndAtoms::kTraceChannel, "no drag: the pointer and the keyboard could not be held");
        return false;
    }
    if (!m_selection.take(data->content())) {
        // The grab was already obtained, so this way out has to give it back.
        origin.grabInput(false);
        GP::trace(X11DndAtoms::kTraceChannel, "no drag: the drag's selection could not be taken");
        return false;
    }
    // From a value: clang takes the nested type for not default-constructible while its class is open.
    m_drag.emplace(tDrag{});
    // Has to precede the move of `data` below, and the first enter message, whose receiver may
    // read the type list from our window.
    m_drag->types = offerTypes(*data);
    m_drag->source = &source;
    m_drag->data = std::move(data);
    m_drag->allowedEffects = allowedEffects;
    m_drag->origin = &origin;
    if (image != nullptr) m_drag->image = std::make_unique<X11DragImage>(m_connection, *image);

    ::Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned state = 0;
    // Starts from the pointer's present place, so a target under a resting pointer hears of the
    // drag without waiting for a motion event.
    XQueryPointer(display, origin.xWindow(), &root, &child, &rootX, &rootY, &x, &y, &state);
    move(rootX, rootY, state, CurrentTime);
    XFlush(display);
    return true;
}

// Builds the types in the order they are announced and also stores them in the XdndTypeList
// property. Latin-1 text together with files makes four types, more than an enter message holds,
// so the target then needs the property.
std::vector<Atom> X11DragSource::offerTypes(const LocalDragData& data) {
    std::vector<Atom> types;
    const ClipboardContent& content = data.content();
    if (content.hasText()) {
        types.push_back(m_atoms.utf8String);
        types.push_back(m_atoms.text);
        if (content.latin1Text()) types.push_back(m_atoms.string);
    }
    if (content.hasFileList()) types.push_back(m_atoms.uriList);
    if (data.internalObject() != nullptr) types.push_back(m_atoms.privateTarget);
    XChangeProperty(m_connection.display(), m_window, m_dnd.typeList, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(types.data()), static_cast<int>(types.size()));
    return types;
}

// Lets a drop on one of our own windows reach the drag's data object directly; empty when the drag
// comes from another source window.
std::optional<X11DragSource::tLocalDrag> X11DragSource::localDrag(::Window sourceWindow) const {
    if (!m_drag || sourceWindow != m_window) return std::nullopt;
    return tLocalDrag{m_drag->data, m_drag->origin, m_drag->allowedEffects};
}

bool X11DragSource::handleXEvent(const XEvent& event) {
    // Comes before the phase checks because a target may ask for the data after the button is
    // released, when the pointer branches below no longer apply.
    if (m_selection.handleXEvent(event)) return true;
    if (event.type == ClientMessage) {
        if (event.xclient.window != m_window) return false;
        if (event.xclient.message_type == m_dnd.status) noteStatus(event.xclient);
        if (event.xclient.message_type == m_dnd.finished) noteFinished(event.xclient);
        return true;
    }
    if (!m_drag || m_drag->phase != ePhase::eDragging) return false;
    switch (event.type) {
    case MotionNotify: {
        // Only the newest position matters.
        XEvent newest = event;
        // Takes the queued motion events out one by one; when none is left, `newest` keeps the
        // last one taken, or the original event if there was none.
        while (XCheckTypedEvent(m_connection.display(), MotionNotify, &newest) == True) {}
        move(newest.xmotion.x_root, newest.xmotion.y_root, newest.xmotion.state, newest.xmotion.time);
        return true;
    }
    case ButtonRelease: release(event.xbutton.time); return true;
    case ButtonPress: return true;
    case KeyPress: {
        XKeyEvent key = event.xkey;
        // Index 0 looks up the key without modifiers, so Escape cancels with Shift or Control held
        // as well.
        if (XLookupKeysym(&key, 0) == XK_Escape) cancel();
        return true;
    }
    case KeyRelease: return true;
    case LeaveNotify:
        // Another window of ours took the pointer: the drag cannot go on. The window hears it too.
        if (event.xcrossing.mode == NotifyGrab && m_drag->origin != nullptr &&
            event.xcrossing.window == m_drag->origin->xWindow()) {
            cancel();
        }
        return false;
    default: return false;
    }
}

// Tells the old target that the drag left and the new one that it entered, then sends the position
// or queues it. If three moves arrive before the target answers, only the third is kept and sent
// after the status.
void X11DragSource::move(int rootX, int rootY, unsigned state, Time time) {
    if (m_drag->image) m_drag->image->follow(rootX, rootY);
    const auto [target, version] = awareWindowAt(rootX, rootY);
    if (target != m_drag->target) {
        if (m_drag->target != None) sendLeave();
        m_drag->target = target;
        m_drag->version = version;
        m_drag->statusPending = false;
        m_drag->accepted = false;
        m_drag->acceptedAction = None;
        // A position queued for the previous window must not go out to the new one, which has to
        // get its own enter message first.
        m_drag->queuedMove.reset();
        if (target != None) sendEnter();
    }
    if (m_drag->target == None) return;
    if (m_drag->statusPending) {
        XMotionEvent queued{};
        queued.x_root = rootX;
        queued.y_root = rootY;
        queued.state = state;
        queued.time = time;
        m_drag->queuedMove = queued;
        return;
    }
    sendPosition(rootX, rootY, state, time);
}

// Descends from the root through the child under the point and stops at the first one with a
// usable XdndAware version, so an outer window wins over its children. A peer with version 2 is
// passed over and its children searched; one with version 6 is spoken to in version 5. A window
// destroyed during the search gives no target.
std::pair<::Window, long> X11DragSource::awareWindowAt(int rootX, int rootY) {
    Display* display = m_connection.display();
    ::Window window = m_connection.root();
    for (int depth = 0; depth < kMostSearchDepth; ++depth) {
        ::Window child = None;
        int x = 0, y = 0;
        bool found = false;
        m_connection.withoutErrors([&] {
            found = XTranslateCoordinates(display, m_connection.root(), window, rootX, rootY, &x, &y, &child) != 0;
        });
        if (!found || child == None) return {None, 0};
        if (const long version = awareVersion(child); version >= X11DndAtoms::kOldestVersion) {
            return {child, std::min(version, X11DndAtoms::kVersion)};
        }
        window = child;
    }
    return {None, 0};
}

long X11DragSource::awareVersion(::Window window) {
    std::vector<long> version;
    m_connection.withoutErrors([&] { version = m_connection.readLongs(window, m_dnd.aware, XA_ATOM, 1); });
    // 0 stands for a missing or unreadable property and lies below kOldestVersion, so such a
    // window is not taken as a target.
    return version.empty() ? 0 : version[0];
}

void X11DragSource::sendEnter() {
    const std::vector<Atom>& types = m_drag->types;
    // Version 5 with four types gives 0x05000001 in field 1: the version in the top byte and bit 0
    // pointing to the type list. With up to three types the unused fields stay None.
    std::array<long, 5> data{static_cast<long>(m_window), m_drag->version << X11DndAtoms::kVersionShift, None, None,
                             None};
    if (types.size() > static_cast<size_t>(X11DndAtoms::kTypeFields)) {
        data[1] |= X11DndAtoms::kMoreThanThreeTypes;
    } else {
        std::copy(types.begin(), types.end(), data.begin() + X11DndAtoms::kFirstTypeField);
    }
    m_dnd.send(m_connection, m_drag->target, m_dnd.enter, data);
}

void X11DragSource::sendPosition(int rootX, int rootY, unsigned state, Time time) {
    const long position =
        (static_cast<long>(rootX) << X11DndAtoms::kPositionShift) | (rootY & X11DndAtoms::kPositionMask);
    m_dnd.send(m_connection, m_drag->target, m_dnd.position,
               {static_cast<long>(m_window), 0, position, static_cast<long>(time),
                static_cast<long>(m_dnd.actionOf(requestedEffect(state)))});
    m_drag->statusPending = true;
}

void X11DragSource::sendLeave() {
    m_dnd.send(m_connection, m_drag->target, m_dnd.leave, {static_cast<long>(m_window), 0, 0, 0, 0});
    // Cleared only after the message is sent, which needs the target; a late status from the
    // window just left is then ignored by noteStatus().
    m_drag->target = None;
}

uint32_t X11DragSource::requestedEffect(unsigned state) const {
    return requestedDropEffect(modifierWord(X11KeyTranslator::modifiersOf(state)), m_drag->allowedEffects);
}

// Counts only an answer from the current target, and none once the drop is sent. It settles a
// release that was waiting for it, or else lets the queued position out, which makes a status
// pending again.
void X11DragSource::noteStatus(const XClientMessageEvent& message) {
    if (!m_drag || m_drag->phase == ePhase::eAwaitingFinish || m_drag->target == None ||
        static_cast<::Window>(message.data.l[0]) != m_drag->target) {
        return;
    }
    m_drag->statusPending = false;
    m_drag->accepted = (message.data.l[1] & X11DndAtoms::kAccepted) != 0;
    m_drag->acceptedAction = static_cast<Atom>(message.data.l[4]);
    if (m_drag->phase == ePhase::eAwaitingStatus) {
        dropOrLeave(m_drag->releaseTime);
        return;
    }
    if (std::optional<XMotionEvent> queued = std::exchange(m_drag->queuedMove, std::nullopt)) {
        sendPosition(queued->x_root, queued->y_root, queued->state, queued->time);
    }
}

void X11DragSource::release(Time time) {
    // The user has let go, so the pointer and keyboard are freed before the target answers; a slow
    // target does not hold them.
    letGo();
    if (m_drag->target == None) {
        finish(eDragNotDropped);
        return;
    }
    if (m_drag->statusPending) {
        m_drag->phase = ePhase::eAwaitingStatus;
        m_drag->releaseTime = time;
        m_drag->deadline = GP::Clock::now() + kAnswerTimeout;
        return;
    }
    dropOrLeave(time);
}

void X11DragSource::dropOrLeave(Time time) {
    // The accepted action has to be among the allowed effects: a target answering move to a
    // copy-only drag leaves no bits and gets a leave instead of a drop.
    const uint32_t effect = m_dnd.effectOf(m_drag->acceptedAction) & m_drag->allowedEffects;
    if (!m_drag->accepted || effect == eDropNone) {
        sendLeave();
        finish(eDragNotDropped);
        return;
    }
    m_dnd.send(m_connection, m_drag->target, m_dnd.drop,
               {static_cast<long>(m_window), 0, static_cast<long>(time), 0, 0});
    m_drag->phase = ePhase::eAwaitingFinish;
    m_drag->deadline = GP::Clock::now() + kAnswerTimeout;
}

void X11DragSource::noteFinished(const XClientMessageEvent& message) {
    if (!m_drag || m_drag->phase != ePhase::eAwaitingFinish ||
        static_cast<::Window>(message.data.l[0]) != m_drag->target) {
        return;
    }
    // Before version 5 a finished drop is the action the last status accepted.
    uint32_t effect = m_dnd.effectOf(m_drag->acceptedAction);
    if (m_drag->version >= X11DndAtoms::kVersion) {
        effect = (message.data.l[1] & X11DndAtoms::kAccepted) != 0
                     ? m_dnd.effectOf(static_cast<Atom>(message.data.l[2]))
                     : static_cast<uint32_t>(eDragNotDropped);
    }
    finish(effect);
}

std::optional<GP::Clock::TimePoint> X11DragSource::nextDeadline() const {
    // While the button is held there is no time limit; only the two waits for the target set a
    // deadline.
    if (!m_drag || m_drag->phase == ePhase::eDragging) return std::nullopt;
    return m_drag->deadline;
}

void X11DragSource::dispatch(bool, GP::Clock::TimePoint now) {
    if (!m_drag || m_drag->phase == ePhase::eDragging || now < m_drag->deadline) return;
    if (m_drag->phase == ePhase::eAwaitingStatus) {
        GP::trace(X11DndAtoms::kTraceChannel, "the drop target did not answer the last position in time");
        // A target that has not been sent the drop still believes the drag is over it and needs
        // the leave; after a drop no leave follows.
        sendLeave();
    } else {
        GP::trace(X11DndAtoms::kTraceChannel, "the drop target did not finish the drop in time");
    }
    finish(eDragNotDropped);
}

void X11DragSource::windowGone(WindowImplBaseX11& window) {
    if (!m_drag || m_drag->origin != &window) return;
    // Cleared before cancel() so that finish() does not call into the departing window. After the
    // release the drag goes on without its origin and can still complete.
    m_drag->origin = nullptr;
    if (m_drag->phase == ePhase::eDragging) cancel();
}

void X11DragSource::forget(EventTarget& object) {
    if (!m_drag || m_drag->source != &object) return;
    m_drag->source = nullptr;
    cancel();
}

void X11DragSource::cancel() {
    if (m_drag->target != None && m_drag->phase != ePhase::eAwaitingFinish) sendLeave();
    finish(eDragCancelled);
}

void X11DragSource::letGo() {
    if (m_drag->origin != nullptr) m_drag->origin->grabInput(false);
    m_drag->image.reset();
    // The released grab may otherwise sit in Xlib's output buffer while the desktop's input stays
    // held.
    XFlush(m_connection.display());
}

void X11DragSource::finish(uint32_t effect) {
    letGo();
    // Moved out and reset before any handler runs, because start() refuses while m_drag is set and
    // a handler may begin the next drag. The local copy also keeps the data alive for the plain
    // pointer in the event.
    tDrag drag = std::move(*m_drag);
    m_drag.reset();
    m_selection.release();
    // The pointer grab was the origin's capture; the window hears that it lost it.
    if (drag.origin != nullptr) drag.origin->handleCaptureBroken();
    tDragDropEventData finished;
    finished.data = drag.data.get();
    finished.resultEffect = effect;
    finished.allowedEffects = drag.allowedEffects;
    m_dragDrop.deliver(drag.source, eDragFinished, finished, drag.origin != nullptr ? drag.origin->owner() : nullptr);
}

}  // namespace Orv::UIA::DETAIL
