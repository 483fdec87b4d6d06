#pragma once

#include "gp/resources/ResourceModule.h"

namespace Orv::Wisp {

// Starts the widget library: the resource manager over the program's resources, with the search
// for a skin folder switched on.
void Init_Wisp(const GP::ResourceModule& programModule);
// Stops it: the resource manager and everything it loaded go.
void Shutdown_Wisp();

}  // namespace Orv::Wisp
