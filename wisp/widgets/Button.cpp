/*
 * Turns pointer, key and timer events into the button's signals. One timer serves two purposes:
 * m_hoverPending tells whether it is waiting for the hover delay or pacing repeats. Entering
 * starts the hover wait if a delay is set, pressing ends that wait and starts the repeat delay,
 * and a release or click stops the timer.
 */
#include "wisp/widgets/Button.h"

#include "uia/app/EventCodes.h"
#include "uia/input/KeyCodes.h"
#include "wisp/core/Pane.h"

namespace Orv::Wisp {

namespace {

constexpr uint32_t kKeyCodeMask = 0x1FFFF;
constexpr uint32_t kKeyModifierMask = 0xFF000000;
constexpr int32_t kPrimary = UIA::MouseEventData::eLeft;
constexpr int32_t kSecondary = UIA::MouseEventData::eRight;

}  // namespace

GP::InternedName Button::typeName() const {
    static const GP::InternedName kType("Button");
    return kType;
}

void Button::setup(std::string text, GP::InternedName styleName) {
    setFlags(eRepaintWhenHovered, true);
    setupPanel(std::move(text), styleName);
}

void Button::startTimer(int32_t ticks) { setTimer(ticks); }

void Button::stopTimer() {
    setTimer(0);
    if (m_hoverPending) {
        // Cleared before the signal, so a slot that leads back here does not report the delay
        // twice.
        m_hoverPending = false;
        hoverDelay();
    }
}

void Button::handleMouse(uint32_t code, const UIA::MouseEventData& data) {
    const ButtonImpl::tSignalData pointer{data.modifiers, 1, static_cast<uint8_t>(m_doublePressedNow ? 1 : 0)};
    const int32_t repeatDelay = pane() ? pane()->timing(Pane::eRepeatDelay) : Pane::kTimings[Pane::eRepeatDelay];
    switch (code) {
    case eMouseEntered:
        hoverEntered();
        if (m_hoverDelay > 0) {
            m_hoverPending = true;
            startTimer(m_hoverDelay);
        }
        return;
    case eMouseLeft:
        hoverLeft();
        m_doublePressedNow = false;
        if (m_hoverPending) {
            // Leaving ends the wait silently, whereas stopTimer would emit hoverDelay.
            m_hoverPending = false;
            setTimer(0);
        }
        return;
    case mouseCode(eMousePressed, kPrimary):
        m_doublePressedNow = false;
        stopTimer();
        startTimer(repeatDelay);
        pressed(&pointer, GP::Point{data.x, data.y});
        return;
    case mouseCode(eMouseReleased, kPrimary):
        stopTimer();
        m_doublePressedNow = false;
        released();
        return;
    case mouseCode(eMouseClicked, kPrimary): {
        stopTimer();
        const ButtonImpl::tSignalData click{data.modifiers, 1, static_cast<uint8_t>(m_doublePressedNow ? 1 : 0)};
        m_doublePressedNow = false;
        clicked(&click);
        return;
    }
    case mouseCode(eMouseClicked, kSecondary): secondaryClick(&data); return;
    case mouseCode(eMouseDoublePressed, kPrimary): {
        m_doublePressedNow = true;
        startTimer(repeatDelay);
        const ButtonImpl::tSignalData twice{data.modifiers, 1, 1};
        // A double press is also a press: pressed goes out first, then either doublePressed or a
        // click marked as double.
        pressed(&twice, GP::Point{data.x, data.y});
        if (m_doublePressMode) {
            doublePressed(&twice);
        } else {
            clicked(&twice);
        }
        return;
    }
    default: return;
    }
}

void Button::onTimer() {
    if (m_hoverPending) {
        m_hoverPending = false;
        hoverDelay();
        return;
    }
    repeat();
    // Arms the next tick, so repeats run on until the timer is stopped; without a pane the timings
    // in Pane::kTimings apply.
    startTimer(pane() ? pane()->timing(Pane::eRepeatPeriod) : Pane::kTimings[Pane::eRepeatPeriod]);
}

bool Button::handleKey(uint32_t code, const UIA::tKeyEventData& data) {
    if (code != UIA::eKeyDown || (data.keyWord & kKeyCodeMask) != UIA::eKeyEnter) {
        return false;
    }
    // The modifier byte stays in the top eight bits: a top byte of 0x02 gives 0x02000000, not 2.
    const ButtonImpl::tSignalData key{data.keyWord & kKeyModifierMask, data.firstPress, 0};
    if (m_activationMode == eActivationClick) {
        clicked(&key);
    } else if (m_activationMode == eActivationDoublePress) {
        doublePressed(&key);
    }
    // Enter counts as handled even when the activation mode is none and no signal went out.
    return true;
}

}  // namespace Orv::Wisp
