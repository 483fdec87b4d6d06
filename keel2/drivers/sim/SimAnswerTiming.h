#pragma once

#include "gp/time/Clock.h"

namespace Orv::Keel2 {

// When the simulated controller answers a request: at once, after a delay of program time, or
// never (the host has to give up and cancel).
struct SimAnswerTiming {
    enum eKind { AtOnce, Late, Never };

    eKind kind = AtOnce;
    GP::Clock::Duration delay{};

    static SimAnswerTiming atOnce() { return {}; }
    static SimAnswerTiming after(GP::Clock::Duration delay) { return {Late, delay}; }
    static SimAnswerTiming never() { return {Never, {}}; }
};

}  // namespace Orv::Keel2
