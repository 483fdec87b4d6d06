#pragma once

#include "wisp/widgets/Bar.h"

#include <cstdint>

namespace Orv {

// The wizard's busy indicator: a Bar whose stylesheet picture is a strip of frames, picked by its
// `step` attribute ("S0" to "S11"). It keeps no timer of its own: the wizard calls onTimer from
// its own tick, and the wheel moves on every second tick it receives while spinning.
class SpinningProgressWheel : public Wisp::Bar {
public:
    static constexpr int32_t kFrames = 12;
    // Ticks received per frame advance.
    static constexpr int32_t kTicksPerStep = 2;

    // Shows the wheel and counts from the start again. The frame shown stays the one the `step`
    // attribute last picked until the first advance.
    void start();
    // Hides the wheel; the count and the step stay as they are.
    void stop();

    void onTimer() override;

    bool spinning() const { return m_spinning; }
    int32_t tickCount() const { return m_tickCount; }
    int32_t step() const { return m_step; }

private:
    bool m_spinning = false;
    int32_t m_tickCount = 0;
    int32_t m_step = 0;
};

}  // namespace Orv
