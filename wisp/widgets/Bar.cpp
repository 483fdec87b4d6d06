/*
 * Places a bar's children one after another along its direction and fits them to its breadth. A
 * style update reads the spacing; a layout pass first runs the breadth function, if one is set,
 * and then walks the children with a running offset. The breadth function also marks the breadth
 * as computed, which makes a style update report a stylesheet that gives the same size.
 */
#include "wisp/widgets/Bar.h"

#include "wisp/draw/PaintContext.h"
#include "wisp/style/StyleErrorListeners.h"
#include "wisp/style/StyleSheet.h"

#include <fmt/format.h>
#include <algorithm>

namespace Orv::Wisp {

namespace {

const GP::InternedName kSpacing("spacing");
const GP::InternedName kWidth("width");
const GP::InternedName kHeight("height");

// Children that fail this test take no place in the row and add no spacing.
bool takesPart(const Widget& child) { return child.isShowing() && !child.hasFlags(Widget::ePositioned); }

}  // namespace

Bar::Bar() = default;

GP::InternedName Bar::typeName() const {
    static const GP::InternedName kType("Bar");
    return kType;
}

void Bar::setup(int32_t direction, GP::InternedName styleName) {
    setDirection(direction);
    setPainter([](Bar& bar, PaintContext& context) { bar.m_styleDrawer.drawBackground(bar, context); });
    requestRepaint();
    setStyle(styleName);
}

void Bar::setDirection(int32_t direction) {
    if (direction != m_direction) {
        m_direction = direction;
        requestLayout();
    }
}

void Bar::setSpacing(int32_t spacing) {
    if (spacing != m_spacing) {
        m_spacing = spacing;
        requestLayout();
    }
}

void Bar::setBreadthFromChildren() {
    m_breadthFunction = [](Bar& bar) { bar.fitBreadth(); };
    setAfterUpdateAction(m_breadthFunction);
    requestLayout();
}

// For a row with top and bottom margins of 4 and a largest child 20 high with outer margins 2 and
// 3, the height becomes 4 + 4 + 25 = 33. The length along the row is passed on as requested, not
// as measured.
void Bar::fitBreadth() {
    int32_t largest = 0;
    for (const std::shared_ptr<Widget>& child : children()) {
        // Positioned children count here, although the layout skips them.
        if (!child->isShowing()) {
            continue;
        }
        const Box& outer = child->outerMargins();
        largest = std::max(largest, horizontal() ? child->height() + outer.top + outer.bottom
                                                 : child->width() + outer.left + outer.right);
    }
    if (horizontal()) {
        setSize(requestedSize().width, margins().top + margins().bottom + largest);
    } else {
        setSize(margins().left + margins().right + largest, requestedSize().height);
    }
}

void Bar::layoutChildren() {
    // Must come before the size is read, or the content box would be measured with the old
    // breadth.
    if (m_breadthFunction) {
        m_breadthFunction(*this);
    }
    const Box& margin = margins();
    const int32_t contentWidth = width() - margin.left - margin.right;
    const int32_t contentHeight = height() - margin.top - margin.bottom;
    int32_t offset = 0;
    // The walk goes over a copy: a child's size request may run code that changes the list.
    const std::vector<std::shared_ptr<Widget>> row = children();
    for (const std::shared_ptr<Widget>& child : row) {
        if (!takesPart(*child)) {
            continue;
        }
        const Box& outer = child->outerMargins();
        const int32_t childWidth = child->width();
        const int32_t childHeight = child->height();
        switch (m_direction) {
        case eLeftToRight:
            child->setPosition(offset + outer.left, outer.top);
            child->setHeight(contentHeight - outer.top - outer.bottom);
            offset += outer.left + childWidth + outer.right + m_spacing;
            break;
        case eRightToLeft:
            // The offset counts from the right edge. In a content width of 200, with children 50
            // wide, outer margins of 2 and spacing 5, the first child goes to 148, the offset
            // grows to 59 and the second goes to 89.
            child->setPosition(contentWidth - offset - outer.right - childWidth, outer.top);
            child->setHeight(contentHeight - outer.top - outer.bottom);
            offset += outer.right + childWidth + outer.left + m_spacing;
            break;
        case eBottomToTop:
            child->setPosition(outer.left, contentHeight - offset - outer.bottom - childHeight);
            child->setWidth(contentWidth - outer.left - outer.right);
            offset += outer.bottom + childHeight + outer.top + m_spacing;
            break;
        // Takes top to bottom and any value that is none of the other directions.
        default:
            child->setPosition(outer.left, offset + outer.top);
            child->setWidth(contentWidth - outer.left - outer.right);
            offset += outer.top + childHeight + outer.bottom + m_spacing;
            break;
        }
    }
}

void Bar::updateStyle() {
    // The present spacing is the default, so a sheet that gives none leaves the value of
    // setSpacing in force.
    m_spacing = styleInteger(kSpacing, m_spacing);
    Widget::updateStyle();
    if (m_breadthFunction) {
        reportBreadthContradiction();
    }
}

void Bar::reportBreadthContradiction() {
    const GP::InternedName property = horizontal() ? kHeight : kWidth;
    bool found = false;
    styleInteger(property, 0, &found);
    StyleSheet* sheet = styleSheet();
    if (!found || !sheet) {
        return;
    }
    const StyleSheet::CandidateList candidates = sheet->matchingCandidates(*this, property);
    // The front candidate has the highest precedence; without an entry there is no file and line
    // to name.
    if (candidates.empty() || !candidates.front()->entry) {
        return;
    }
    const SelectorEntry& entry = *candidates.front()->entry;
    const std::string place = fmt::format("{0}:{1}", entry.fileName.str(), entry.line);
    StyleErrorListeners::notify(
        fmt::format("Layout contradiction - {0} of Bar {1} is given at line {2} of the stylesheet but also computed "
                    "automatically by styleBreadthXXX!!!",
                    property.str(), elementName().str(), place));
}

}  // namespace Orv::Wisp
