#pragma once

#include "wisp/style/StyleBlock.h"

#include <ostream>
#include <string>

namespace Orv::Tools {

// Writes parsed rules in a form a skin author can check against the text: each rule's selectors
// with their specificity in hexadecimal, then each declaration with its value kind and unit.
class StyleDump {
public:
    explicit StyleDump(std::ostream& out) : m_out(out) {}

    void write(const Wisp::StyleBlock& block);

    static std::string selectorText(const Wisp::SelectorEntry& entry);
    static std::string valueText(const Wisp::tPropertyValue& value);

private:
    std::ostream& m_out;
};

}  // namespace Orv::Tools
