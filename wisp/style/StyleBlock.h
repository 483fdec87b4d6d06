#pragma once

#include "gp/text/InternedName.h"
#include "wisp/style/Property.h"
#include "wisp/style/SelectorEntry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orv::Wisp {

// One declaration "name: value" of a rule, with the line of its statement.
struct PropertyRecord {
    GP::InternedName name;
    tPropertyValue value;
    int32_t line = 0;
};

// One rule: its selectors and its declarations in text order.
struct StyleBlock {
    std::vector<SelectorEntry> selectors;
    std::vector<PropertyRecord> properties;
};

// A constant made by "@define $name value;" (the name is kept without the "$").
struct tConstant {
    std::string name;
    tPropertyValue value;
    int32_t line = 0;
};

using ConstantTable = std::map<std::string, tConstant>;

}  // namespace Orv::Wisp
