#pragma once

#include <cstdint>

#include <windows.h>

namespace Orv::UIA {
class Picture;
}

namespace Orv::UIA::DETAIL {

// A 32-bit BGRA picture of `width` x `height` pixels, rows top to bottom.
BITMAPINFO topDownBitmap(int32_t width, int32_t height);

// Shows a premultiplied picture as the whole of a layered window, at its size (and at `position`
// on the screen when given); false when the system refused it.
bool putLayeredPicture(HWND window, const Picture& premultiplied, const POINT* position);

}  // namespace Orv::UIA::DETAIL
