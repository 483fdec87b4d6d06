#pragma once

#include "wisp/core/WidgetTemplate.h"
#include "wisp/draw/PaintContext.h"
#include "wisp/draw/StyleDrawer.h"

#include <string>

namespace Orv::Wisp {

// A widget that shows one line of text over its styled background: the base of Label and Button.
template <class T>
class TextPanel : public WidgetTemplate<T> {
public:
    const std::string& text() const { return m_text; }
    // A changed text is repainted at the next tick.
    void setText(std::string text) {
        if (text != m_text) {
            m_text = std::move(text);
            this->requestRepaint();
        }
    }
    StyleDrawer& styleDrawer() { return m_styleDrawer; }

protected:
    // The painter (background, then the text in the content area), the style name and the text.
    void setupPanel(std::string text, GP::InternedName styleName) {
        this->setPainter([](T& self, PaintContext& context) {
            TextPanel& panel = self;
            panel.m_styleDrawer.drawBackground(self, context);
            panel.m_styleDrawer.drawText(self, panel.m_text, context);
        });
        this->requestRepaint();
        this->setStyle(styleName);
        setText(std::move(text));
    }

private:
    std::string m_text;
    StyleDrawer m_styleDrawer;
};

}  // namespace Orv::Wisp
