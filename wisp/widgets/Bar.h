#pragma once

#include "wisp/core/WidgetTemplate.h"
#include "wisp/draw/StyleDrawer.h"

#include <functional>

namespace Orv::Wisp {

// The container widget: lays its visible, unpositioned children out in one row or column in
// insertion order, with a fixed spacing after each, inside its margins, and stretches each across
// its breadth (within the child's own size rules). Its look comes from its StyleDrawer.
class Bar : public WidgetTemplate<Bar> {
public:
    // The side the row grows towards (the alignment codes).
    enum eDirection : int32_t { eLeftToRight = 1, eTopToBottom = 16, eBottomToTop = 256, eRightToLeft = 4096 };

    Bar();

    // Sets the direction, installs the painter and sets the style name (an empty name keeps it
    // but still applies the start size).
    void setup(int32_t direction, GP::InternedName styleName);
    // The Bar's breadth follows its largest child (with outer margins) after every update.
    void setBreadthFromChildren();

    int32_t direction() const { return m_direction; }
    void setDirection(int32_t direction);
    int32_t spacing() const { return m_spacing; }
    void setSpacing(int32_t spacing);
    bool horizontal() const { return m_direction == eLeftToRight || m_direction == eRightToLeft; }
    StyleDrawer& styleDrawer() { return m_styleDrawer; }

    GP::InternedName typeName() const override;
    std::optional<bool> isHorizontal() const override { return horizontal(); }
    void layoutChildren() override;
    void updateStyle() override;

private:
    void fitBreadth();
    void reportBreadthContradiction();

    int32_t m_direction = eTopToBottom;
    int32_t m_spacing = 0;
    std::function<void(Bar&)> m_breadthFunction;
    StyleDrawer m_styleDrawer;
};

}  // namespace Orv::Wisp
