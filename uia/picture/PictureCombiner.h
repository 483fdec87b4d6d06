#pragma once

#include "uia/picture/Picture.h"
#include "uia/picture/PictureCombinerFunctors.h"

namespace Orv::UIA {

// Combines rectangles of a source picture into a target picture row by row with one of the
// functors of PictureCombinerFunctors. Rectangles are in absolute pixel coordinates and must lie
// inside both pictures; the caller clips them.
template <class Functor>
class PictureCombiner {
public:
    PictureCombiner(Picture& target, Functor functor) : m_target(target), m_functor(functor) {}

    void combine(const Picture& source, const Rect& sourceRect, int32_t targetX, int32_t targetY) const {
        const int32_t width = sourceRect.width();
        for (int32_t y = 0; y < sourceRect.height(); ++y) {
            m_functor(m_target.row(targetY + y) + targetX, source.row(sourceRect.top + y) + sourceRect.left, width);
        }
    }

private:
    Picture& m_target;
    Functor m_functor;
};

}  // namespace Orv::UIA
