#pragma once

// The user's data and cache folders are the platform's: userDataFolder and userCacheFolder in
// gp/GpPlatform.h.
#include "gp/GpPlatform.h"
