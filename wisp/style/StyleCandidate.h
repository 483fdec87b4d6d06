#pragma once

#include "gp/text/InternedName.h"
#include "wisp/style/Property.h"
#include "wisp/style/SelectorEntry.h"
#include "wisp/style/StyleState.h"

#include <cstdint>

namespace Orv::Wisp {

// One selector together with one declaration: a value that applies to the widgets the selector
// matches. The facts matching needs at every lookup are worked out once at compile time.
struct StyleCandidate {
    const SelectorEntry* entry = nullptr;
    GP::InternedName name;
    tPropertyValue value;
    uint32_t specificity = 0;
    StateCondition states;
    bool hasAttributeConditions = false;
};

}  // namespace Orv::Wisp
