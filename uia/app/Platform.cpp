#include "uia/app/Platform.h"

#include "uia/app/ApplicationEntry.h"
#include "uia/app/AsyncEventTargetRegistry.h"
#include "uia/window/WindowSystem.h"

#include <memory>

namespace Orv::UIA {

namespace {

bool g_initialised = false;
std::unique_ptr<AsyncEventTargetRegistry> g_asyncTargets;

}  // namespace

bool initPlatform() {
    if (g_initialised) return true;
    // Windows go to X11 when a display can be opened, else they stay off-screen; "--headless"
    // keeps them off-screen in any case.
    if (!WindowSystem::start(WindowSystem::kindFromArguments(commandLineArguments()))) return false;
    g_asyncTargets = std::make_unique<AsyncEventTargetRegistry>();
    g_initialised = true;
    return true;
}

void shutdownPlatform() {
    g_asyncTargets.reset();
    WindowSystem::stop();
    g_initialised = false;
}

bool isPlatformInitialised() { return g_initialised; }

AsyncEventTargetRegistry* asyncEventTargets() { return g_asyncTargets.get(); }

}  // namespace Orv::UIA
