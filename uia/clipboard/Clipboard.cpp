/*
 * Reaches the clipboard through the running window system, which is asked afresh on each call.
 */
#include "uia/clipboard/Clipboard.h"

#include "uia/window/WindowSystem.h"

namespace Orv::UIA {

Clipboard* Clipboard::current() {
    WindowSystem* system = WindowSystem::current();
    return system != nullptr ? &system->clipboard() : nullptr;
}

}  // namespace Orv::UIA
