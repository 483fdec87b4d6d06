// The Linux half of ControllerAccess: a controller is closed to this user when its device node
// refuses to open, and the udev rule is what opens it.

#include "app/access/ControllerAccess.h"
#include "app/access/platform/linux/UdevRuleLinux.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ErrorCodes.h"

#include <filesystem>
#include <memory>

namespace Orv {

std::vector<std::wstring> ControllerAccess::lockedControllers() {
    std::vector<std::wstring> locked;
    // Every interface of the controller lives on the one device node, so the generic USB class,
    // which lists one path per device, tells it for all of them.
    auto interfaceClass = Keel2::DeviceIdentity::resolveInterfaceGuid(Keel2::kGenericUsbFilter);
    if (!interfaceClass) return locked;
    Keel2::DeviceIdentity::listInterfaces(*interfaceClass, [&](const std::wstring& path) {
        if (!isControllerPath(path)) return;
        std::unique_ptr<Keel2::DriverHandle> handle;
        if (Keel2::DeviceIdentity::openPath(path, handle) == Keel2::ErrorCode::kAccessDenied) locked.push_back(path);
    });
    return locked;
}

// The kernel's drivers hold interfaces, not the node libusb opens: nothing to list per interface.
std::vector<ControllerAccess::tDriverNode> ControllerAccess::driverNodes() { return {}; }

std::string ControllerAccess::permissionReason() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) program = "lumo-updater";
    return UdevRuleLinux::permissionReason(program, UdevRuleLinux::installedRule());
}

std::string ControllerAccess::permissionSummary() {
    return UdevRuleLinux::permissionSummary(UdevRuleLinux::installedRule());
}

}  // namespace Orv
