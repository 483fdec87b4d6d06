#pragma once

#include "gp/resources/ResourceModule.h"

namespace Orv {

// The resources compiled into the program: pictures, the stylesheet, the fonts, the version
// block and the udev rule. The table is made at build time from resources/resources.list.in.
const GP::ResourceModule& programResources();

}  // namespace Orv
