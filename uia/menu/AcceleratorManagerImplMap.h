#pragma once

#include "uia/menu/AcceleratorManagerImpl.h"

#include <map>

namespace Orv::UIA {

// The accelerators as an ordered map. A key word without a command of its own is looked up again
// without the bits 0x00FE0000, which include the keypad flag: a keypad key then finds the command
// of its twin on the main keyboard ("+" on the keypad does what "+" does), with the same modifiers.
class AcceleratorManagerImplMap : public AcceleratorManagerImpl {
public:
    static constexpr uint32_t kTwinBits = 0x00FE0000;

    void addAccelerator(uint32_t keyWord, int32_t commandId) override { m_commands[keyWord] = commandId; }
    void clearAccelerators() override { m_commands.clear(); }
    int32_t commandFor(uint32_t keyWord) const override;

private:
    std::map<uint32_t, int32_t> m_commands;
};

}  // namespace Orv::UIA
