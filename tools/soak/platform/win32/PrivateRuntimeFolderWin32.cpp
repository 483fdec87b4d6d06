#include "tools/soak/PrivateRuntimeFolder.h"

#include <windows.h>

#include <string>

namespace Orv::Soak {

// The desktop is named after the process, unique while it runs. It goes with the process: this
// thread stays on it to the end, and a desktop a thread uses cannot be closed.
PrivateRuntimeFolder::PrivateRuntimeFolder() {
    const std::wstring name = L"lumo-soak-" + std::to_wstring(::GetCurrentProcessId());
    HDESK desktop = ::CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (desktop == nullptr) return;
    // Fails when this thread has made a window already: the instance would then be found where
    // the user's is.
    if (!::SetThreadDesktop(desktop)) {
        ::CloseDesktop(desktop);
        return;
    }
    m_made = true;
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() = default;

}  // namespace Orv::Soak
