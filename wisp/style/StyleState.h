#pragma once

#include "gp/text/InternedName.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Orv::Wisp {

// The seven widget states a selector can ask for, in the fixed order of the state conditions.
// A widget reports its current states as a bit set: bit i is on when state i holds.
struct StyleState {
    enum eState : int32_t {
        eEnabled = 0,
        eSelected = 1,
        eDown = 2,
        eOver = 3,
        eFocus = 4,
        eInput = 5,
        eDormant = 6,
    };
    static constexpr int32_t kCount = 7;

    // What a state condition asks: the state off, on, or anything.
    enum eCondition : int32_t { eMustBeOff = 0, eMustBeOn = 1, eUnconstrained = 2 };

    static constexpr uint32_t bit(eState state) { return 1u << state; }

    static constexpr std::array<const char*, kCount> kNames = {"enabled", "selected", "down",   "over",
                                                               "focus",   "input",    "dormant"};

    // The index of a state name, or nothing for a name that is none of the seven.
    static std::optional<eState> fromName(GP::InternedName name);
};

// The state conditions of one selector in the form matching uses: the states that must be on
// and the states that must be off.
struct StateCondition {
    uint32_t mustBeOn = 0;
    uint32_t mustBeOff = 0;

    bool holds(uint32_t states) const { return (states & mustBeOn) == mustBeOn && (states & mustBeOff) == 0; }
    friend bool operator==(const StateCondition&, const StateCondition&) = default;
};

}  // namespace Orv::Wisp
