#pragma once

#include "gp/resources/ResourceModule.h"

#include <filesystem>

namespace Orv::Wisp {

// Starts the widget library: the resource manager over the program's resources and the skin
// folder that the user named to override them (empty: none).
void Init_Wisp(const GP::ResourceModule& programModule, std::filesystem::path skinFolder = {});
// Stops it: the resource manager and everything it loaded go.
void Shutdown_Wisp();

}  // namespace Orv::Wisp
