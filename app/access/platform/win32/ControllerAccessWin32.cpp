// The Windows half of ControllerAccess: a controller is out of reach when its DFU interface is held
// by a driver libusb cannot talk through. Windows binds a driver to each interface of a composite
// device, so the question is which driver holds the DFU interface, not who may open the device.

#include "app/access/ControllerAccess.h"
#include "app/access/platform/win32/ControllerDriversWin32.h"
#include "app/access/platform/win32/DriverBindingWin32.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/ReplayBus.h"
#include "keel2/drivers/sim/SimulatedBus.h"

#include <memory>

namespace Orv {

namespace {

// The system's drivers describe the devices of a real bus: with a simulated or a replayed bus in
// its place, the controllers the program sees have none.
bool realBusInPlace() {
    const std::shared_ptr<Keel2::UsbTransport> bus = Keel2::UsbDfuDriver::transport();
    return !dynamic_cast<Keel2::SimulatedBus*>(bus.get()) && !dynamic_cast<Keel2::ReplayBus*>(bus.get());
}

}  // namespace

std::vector<ControllerAccess::tDriverNode> ControllerAccess::driverNodes() {
    if (!realBusInPlace()) return {};
    return ControllerDriversWin32::present();
}

std::vector<std::wstring> ControllerAccess::lockedControllers() {
    std::vector<std::wstring> locked;
    for (const tDriverNode& node : driverNodes()) {
        // An instance id is ASCII (UsbInstanceIdWin32 reads no other), so each byte is a character.
        if (dfuUnreachable({node})) locked.emplace_back(node.instanceId.begin(), node.instanceId.end());
    }
    return locked;
}

std::string ControllerAccess::permissionReason() { return DriverBindingWin32::reason(driverNodes()); }

std::string ControllerAccess::permissionSummary() { return DriverBindingWin32::summary(driverNodes()); }

}  // namespace Orv
