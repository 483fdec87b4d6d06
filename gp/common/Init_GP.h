#pragma once

#include <cstdint>

namespace Orv::GP {

// Starts the foundation: stores the application's four-character code and name (cut to 255
// bytes; a null name keeps "Corvanta") and starts the foundation's services. Calling it again
// before Shutdown_GP is a fatal error. Runs on the UI thread.
bool Init_GP(uint32_t applicationCode, const char* applicationName);

// Stops what Init_GP started, in reverse order, switches every trace channel prefix off and sets
// the shut-down marker.
void Shutdown_GP();

bool isGPInitialised();

// Set by Shutdown_GP and cleared by the platform's start-up entry, so late callers (static
// destructors, say) can tell that the foundation has gone.
bool isGPShutDown();
void clearGPShutdownMarker();

}  // namespace Orv::GP
