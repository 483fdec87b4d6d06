/*
 * Tries the exact key word first, so a keypad key's own command wins over its twin's.
 */
#include "uia/menu/AcceleratorManagerImplMap.h"

namespace Orv::UIA {

int32_t AcceleratorManagerImplMap::commandFor(uint32_t keyWord) const {
    if (auto exact = m_commands.find(keyWord); exact != m_commands.end()) return exact->second;
    if (auto twin = m_commands.find(keyWord & ~kTwinBits); twin != m_commands.end()) return twin->second;
    return 0;
}

}  // namespace Orv::UIA
