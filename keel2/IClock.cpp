/*
 * Implements IClock by passing each call straight to GP::Clock.
 */
#include "keel2/IClock.h"

namespace Orv::Keel2 {

namespace {

class ProgramClock final : public IClock {
public:
    GP::Clock::TimePoint now() const override { return GP::Clock::now(); }
    void sleepUntil(GP::Clock::TimePoint deadline) const override { GP::Clock::sleepUntil(deadline); }
    GP::Clock::Duration toRealDuration(GP::Clock::Duration duration) const override {
        return GP::Clock::toRealDuration(duration);
    }
};

}  // namespace

std::shared_ptr<const IClock> IClock::program() {
    // Built on the first call, once even when threads race, and shared by all callers; the object
    // holds no state.
    static const std::shared_ptr<const IClock> clock = std::make_shared<ProgramClock>();
    return clock;
}

}  // namespace Orv::Keel2
