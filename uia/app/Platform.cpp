#include "uia/app/Platform.h"

#include "uia/app/AsyncEventTargetRegistry.h"

#include <memory>

namespace Orv::UIA {

namespace {

bool g_initialised = false;
std::unique_ptr<AsyncEventTargetRegistry> g_asyncTargets;

}  // namespace

bool initPlatform() {
    if (g_initialised)
        return true;
    g_asyncTargets = std::make_unique<AsyncEventTargetRegistry>();
    g_initialised = true;
    return true;
}

void shutdownPlatform() {
    g_asyncTargets.reset();
    g_initialised = false;
}

bool isPlatformInitialised() { return g_initialised; }

AsyncEventTargetRegistry* asyncEventTargets() { return g_asyncTargets.get(); }

}  // namespace Orv::UIA
