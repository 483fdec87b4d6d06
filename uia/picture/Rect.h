#pragma once

#include "gp/geometry/Rect.h"

namespace Orv::UIA {

// The foundation's rectangle, shared with its region type so that dirty areas pass from the widget
// library to the windows without conversion.
using Rect = GP::Rect;

}  // namespace Orv::UIA
