/*
 * Turns a state word into its index: position i in kNames is state i, and comparing interned names
 * spares the text comparison on every call.
 */
#include "wisp/style/StyleState.h"

namespace Orv::Wisp {

std::optional<StyleState::eState> StyleState::fromName(GP::InternedName name) {
    static const std::array<GP::InternedName, kCount> interned = [] {
        std::array<GP::InternedName, kCount> names;
        for (int32_t i = 0; i < kCount; ++i) {
            names[i] = GP::InternedName(kNames[i]);
        }
        return names;
    }();
    for (int32_t i = 0; i < kCount; ++i) {
        if (interned[i] == name) {
            return static_cast<eState>(i);
        }
    }
    return std::nullopt;
}

}  // namespace Orv::Wisp
