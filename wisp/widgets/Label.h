#pragma once

#include "wisp/widgets/TextPanel.h"

namespace Orv::Wisp {

// One line of text drawn in its content area with the style's font, colour and alignment.
class Label : public TextPanel<Label> {
public:
    virtual void setup(std::string text, GP::InternedName styleName) { setupPanel(std::move(text), styleName); }
    GP::InternedName typeName() const override;
};

}  // namespace Orv::Wisp
