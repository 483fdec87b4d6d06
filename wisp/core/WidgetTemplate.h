#pragma once

#include "wisp/core/Widget.h"

#include <functional>

namespace Orv::Wisp {

// Adds to Widget the painter and the after-update action, typed for the widget kind T, so that
// each kind installs its own drawing without a further virtual layer.
template <class T>
class WidgetTemplate : public Widget {
public:
    using Painter = std::function<void(T&, PaintContext&)>;
    using AfterUpdate = std::function<void(T&)>;

    void setPainter(Painter painter) { m_painter = std::move(painter); }
    void setAfterUpdateAction(AfterUpdate action) { m_afterUpdate = std::move(action); }

    void paint(PaintContext& context) override {
        if (m_painter) {
            m_painter(static_cast<T&>(*this), context);
        }
    }
    void afterUpdate() override {
        if (m_afterUpdate) {
            m_afterUpdate(static_cast<T&>(*this));
        }
    }

private:
    Painter m_painter;
    AfterUpdate m_afterUpdate;
};

}  // namespace Orv::Wisp
