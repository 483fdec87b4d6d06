#pragma once

// Files that a started program does not inherit are opened by the platform: openUninheritedFile in
// gp/GpPlatform.h.
#include "gp/GpPlatform.h"
