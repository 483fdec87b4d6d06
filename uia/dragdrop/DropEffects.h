#pragma once

#include <cstdint>

namespace Orv::UIA {

// One effect among `effects`: `preferred` when it is among them, else copy, move or link in
// that order; eDropNone when `effects` has none.
uint32_t oneDropEffectOf(uint32_t effects, uint32_t preferred);

// The effect the modifier word asks for among the allowed ones, as every desktop reads a drag's
// keys: Ctrl copies, Shift moves, both link, and none copies where copying is allowed.
uint32_t requestedDropEffect(uint32_t modifiers, uint32_t allowedEffects);

}  // namespace Orv::UIA
