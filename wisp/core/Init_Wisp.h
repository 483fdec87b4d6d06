#pragma once

#include "gp/resources/ResourceModule.h"

namespace Orv::Wisp {

// Starts the widget library: the resource manager over the program's resources, with the search
// for a skin folder switched on.
void Init_Wisp(const GP::ResourceModule& programModule);

}  // namespace Orv::Wisp
