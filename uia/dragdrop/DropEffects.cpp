#include "uia/dragdrop/DropEffects.h"

#include "uia/dragdrop/DragDropEvents.h"
#include "uia/input/Modifiers.h"

namespace Orv::UIA {

uint32_t oneDropEffectOf(uint32_t effects, uint32_t preferred) {
    if ((effects & preferred) != 0) return preferred;
    for (const uint32_t effect : {eDropCopy, eDropMove, eDropLink}) {
        if ((effects & effect) != 0) return effect;
    }
    return eDropNone;
}

uint32_t requestedDropEffect(uint32_t modifiers, uint32_t allowedEffects) {
    const bool ctrl = (modifiers & eModifierCtrl) != 0;
    const bool shift = (modifiers & eModifierShift) != 0;
    uint32_t wanted = eDropCopy;
    if (ctrl && shift) {
        wanted = eDropLink;
    } else if (shift) {
        wanted = eDropMove;
    }
    return oneDropEffectOf(allowedEffects, wanted);
}

}  // namespace Orv::UIA
