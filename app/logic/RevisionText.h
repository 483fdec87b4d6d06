#pragma once

#include <cstdint>
#include <string>

namespace Orv {

// A 16-bit firmware revision as the wizard shows it: "%d.%d.%d" with the major number from the
// high byte, the minor from bits 4-7 and the patch from bits 0-3 (0x0102 reads 1.0.2).
class RevisionText {
public:
    static std::string format(uint16_t revision);
};

}  // namespace Orv
