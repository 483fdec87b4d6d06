#pragma once

#include "gp/time/Clock.h"

namespace Orv::Keel2 {

// When the simulated controller answers a request: at once, after a delay of program time, or
// never (the host has to give up and cancel).
struct SimAnswerTiming {
    enum eKind { eAtOnce, eLate, eNever };

    eKind kind = eAtOnce;
    GP::Clock::Duration delay{};

    static SimAnswerTiming atOnce() { return {}; }
    static SimAnswerTiming after(GP::Clock::Duration delay) { return {eLate, delay}; }
    static SimAnswerTiming never() { return {eNever, {}}; }
};

}  // namespace Orv::Keel2
