#pragma once

namespace Orv::UIA {

class AsyncEventTargetRegistry;

// Starts the platform layer once per process, on the UI thread that will run the loop: the async
// event target registry now, the display pieces of the window layer when it adds them. Returns
// false and undoes its steps when one fails.
bool initPlatform();
// Undoes initPlatform.
void shutdownPlatform();
bool isPlatformInitialised();

// The registry created by initPlatform; null outside it.
AsyncEventTargetRegistry* asyncEventTargets();

}  // namespace Orv::UIA
