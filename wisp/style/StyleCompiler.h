#pragma once

#include "gp/text/InternedName.h"
#include "wisp/style/IStyleResources.h"
#include "wisp/style/StyleBlock.h"

#include <utility>
#include <vector>

namespace Orv::Wisp {

// Turns the declarations of one rule into the values its selectors offer: every declaration as
// written, followed by the values made from compound properties ("picture" from "image" and the
// frame and border properties, "dye-mask-picture", "picture-displacement", "text-displacement"
// and "font").
class StyleCompiler {
public:
    using Values = std::vector<std::pair<GP::InternedName, tPropertyValue>>;

    explicit StyleCompiler(IStyleResources* resources) : m_resources(resources) {}

    Values compileBlock(const StyleBlock& block) const;

private:
    IStyleResources* m_resources;
};

}  // namespace Orv::Wisp
