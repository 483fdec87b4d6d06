#pragma once

#include <cstdint>

namespace Orv::UIA {

// Maps key words (key code | modifiers) to command ids for a window's keyboard shortcuts.
class AcceleratorManagerImpl {
public:
    virtual ~AcceleratorManagerImpl() = default;
    virtual void addAccelerator(uint32_t keyWord, int32_t commandId) = 0;
    virtual void clearAccelerators() = 0;
    // The command of the key word; 0 when it has none.
    virtual int32_t commandFor(uint32_t keyWord) const = 0;
};

}  // namespace Orv::UIA
