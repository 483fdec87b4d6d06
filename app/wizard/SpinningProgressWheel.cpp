#include "app/wizard/SpinningProgressWheel.h"

#include <fmt/format.h>

namespace Orv {

namespace {

const GP::InternedName kStepAttribute("step");

}  // namespace

void SpinningProgressWheel::start() {
    setVisible(true);
    m_spinning = true;
    m_tickCount = 0;
    m_step = 0;
}

void SpinningProgressWheel::stop() {
    setVisible(false);
    m_spinning = false;
}

void SpinningProgressWheel::onTimer() {
    if (!m_spinning) {
        return;
    }
    const int32_t received = m_tickCount;
    // Wraps instead of overflowing after 2^31 ticks; the parity, which is all that counts, is kept.
    m_tickCount = static_cast<int32_t>(static_cast<uint32_t>(received) + 1U);
    if (received % kTicksPerStep != 0) {
        m_step = (m_step + 1) % kFrames;
        setAttribute(kStepAttribute, fmt::format("S{}", m_step));
    }
}

}  // namespace Orv
