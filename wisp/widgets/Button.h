#pragma once

#include "gp/geometry/Point.h"
#include "uia/input/InputEvents.h"
#include "wisp/widgets/TextPanel.h"

#include <boost/signals2/signal.hpp>

namespace Orv::Wisp {

namespace ButtonImpl {

// What a button's press, click and double-press signals carry.
struct tSignalData {
    // The pointer event's modifier word, or a key's modifier byte (the key word's top byte).
    uint32_t modifiers = 0;
    // 1 for pointer events; for a key its first-press flag (0 for an auto-repeat).
    uint8_t firstPress = 1;
    uint8_t doublePress = 0;
};

}  // namespace ButtonImpl

// A label that reacts to the pointer and the Enter key and tells through signals. While the
// primary button is held, repeat fires after the pane's repeat delay and then at every period.
class Button : public TextPanel<Button> {
public:
    // What the Enter key does.
    enum eActivation : int32_t { eActivationNone = 0, eActivationClick = 1, eActivationDoublePress = 2 };

    boost::signals2::signal<void(const ButtonImpl::tSignalData*, GP::Point)> pressed;
    boost::signals2::signal<void(const ButtonImpl::tSignalData*)> clicked;
    boost::signals2::signal<void(const ButtonImpl::tSignalData*)> doublePressed;
    boost::signals2::signal<void()> hoverEntered;
    boost::signals2::signal<void()> hoverLeft;
    boost::signals2::signal<void()> hoverDelay;
    boost::signals2::signal<void()> repeat;
    boost::signals2::signal<void()> released;
    boost::signals2::signal<void(const UIA::MouseEventData*)> secondaryClick;

    // Repainted when hovered; then as Label::setup.
    void setup(std::string text, GP::InternedName styleName);

    void setActivationMode(int32_t mode) { m_activationMode = mode; }
    // Ticks the pointer must rest before hoverDelay; 0 switches it off.
    void setHoverDelay(int32_t ticks) { m_hoverDelay = ticks; }
    // A double press emits doublePressed instead of a second click.
    void setDoublePressMode(bool on) { m_doublePressMode = on; }

    GP::InternedName typeName() const override;
    void handleMouse(uint32_t code, const UIA::MouseEventData& data) override;
    bool handleKey(uint32_t code, const UIA::tKeyEventData& data) override;
    void onTimer() override;

private:
    // Stops the pending timer; a pending hover delay is reported first.
    void stopTimer();
    void startTimer(int32_t ticks);

    int32_t m_activationMode = eActivationNone;
    int32_t m_hoverDelay = 0;
    bool m_hoverPending = false;
    bool m_doublePressedNow = false;
    bool m_doublePressMode = false;
};

}  // namespace Orv::Wisp
