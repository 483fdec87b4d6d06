#include "app/access/platform/win32/ControllerDriversWin32.h"

#include "app/access/platform/win32/DriverBindingWin32.h"
#include "app/access/platform/win32/UsbInstanceIdWin32.h"
#include "gp/text/WideText.h"
#include "keel2/ProductIds.h"
#include "keel2/drivers/UsbDescriptors.h"

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <memory>
#include <string>
#include <type_traits>

namespace Orv {

namespace {

using tDriverNode = ControllerAccess::tDriverNode;

// The device information set of a SetupAPI query, destroyed with its owner.
struct DeviceInfoSetCloser {
    void operator()(void* set) const { ::SetupDiDestroyDeviceInfoList(set); }
};
using DeviceInfoSet = std::unique_ptr<std::remove_pointer_t<HDEVINFO>, DeviceInfoSetCloser>;

// A string or string-list property of a device node; empty when the node has none. Windows says
// how long the value is first; a value that grows between the two calls is taken as absent.
std::wstring registryProperty(DEVINST node, ULONG property) {
    ULONG bytes = 0;
    if (::CM_Get_DevNode_Registry_PropertyW(node, property, nullptr, nullptr, &bytes, 0) != CR_BUFFER_SMALL ||
        bytes == 0) {
        return {};
    }
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    ULONG size = static_cast<ULONG>(value.size() * sizeof(wchar_t));
    if (::CM_Get_DevNode_Registry_PropertyW(node, property, nullptr, value.data(), &size, 0) != CR_SUCCESS) return {};
    return value;
}

// The node's device instance id; empty when Windows does not say.
std::wstring instanceIdOf(DEVINST node) {
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (::CM_Get_Device_IDW(node, id, MAX_DEVICE_ID_LEN + 1, 0) != CR_SUCCESS) return {};
    return id;
}

bool isControllerProduct(uint16_t productId) {
    return productId == Keel2::kRuntimeProductId || productId == Keel2::dfuModeProductIdOf(Keel2::kRuntimeProductId);
}

// A node of the controller: its driver by the service Windows started for it, its class from the
// compatible ids Windows made from its descriptor, and the problem Device Manager shows for it.
tDriverNode describe(DEVINST node, const std::wstring& instanceId, const UsbInstanceIdWin32::tIds& ids) {
    tDriverNode described;
    described.instanceId = GP::WideText::toUtf8(instanceId);
    described.productId = ids.productId;
    described.interfaceNumber = ids.interfaceNumber;
    const std::wstring service = registryProperty(node, CM_DRP_SERVICE);
    const std::wstring name(service.c_str());  // up to its terminating zero
    described.driver = GP::WideText::toUtf8(name);
    described.fit = DriverBindingWin32::fitOf(name);
    const std::wstring compatible = registryProperty(node, CM_DRP_COMPATIBLEIDS);
    if (auto found = UsbInstanceIdWin32::classOfCompatibleIds(compatible)) {
        described.interfaceClass = found->interfaceClass;
        described.interfaceSubClass = found->interfaceSubClass;
        described.interfaceProtocol = found->interfaceProtocol;
    }
    ULONG status = 0, problem = 0;
    if (::CM_Get_DevNode_Status(&status, &problem, node, 0) == CR_SUCCESS && (status & DN_HAS_PROBLEM) != 0) {
        described.problem = problem;
    }
    return described;
}

bool isDfuClass(const tDriverNode& node) {
    return node.interfaceClass == Keel2::UsbInterfaceClass::kApplicationSpecific &&
           node.interfaceSubClass == Keel2::UsbInterfaceClass::kDfuSubClass;
}

// The interfaces below a composite device, each of the same ids with its own interface number.
void addInterfaces(DEVINST device, const UsbInstanceIdWin32::tIds& deviceIds, std::vector<tDriverNode>& nodes) {
    DEVINST child = 0;
    for (CONFIGRET found = ::CM_Get_Child(&child, device, 0); found == CR_SUCCESS;
         found = ::CM_Get_Sibling(&child, child, 0)) {
        const std::wstring id = instanceIdOf(child);
        auto ids = UsbInstanceIdWin32::parseInstanceId(id);
        if (!ids || !ids->interfaceNumber || ids->vendorId != deviceIds.vendorId ||
            ids->productId != deviceIds.productId) {
            continue;
        }
        tDriverNode node = describe(child, id, *ids);
        node.holdsDfu = isDfuClass(node);
        nodes.push_back(std::move(node));
    }
}

}  // namespace

std::vector<ControllerAccess::tDriverNode> ControllerDriversWin32::present() {
    std::vector<tDriverNode> nodes;
    // Every present node that the USB bus enumerated, whatever its class; the interfaces of a
    // composite device are among them too, and are reached below their device instead.
    HDEVINFO query = ::SetupDiGetClassDevsW(nullptr, L"USB", nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
    if (query == INVALID_HANDLE_VALUE) return nodes;
    DeviceInfoSet set(query);
    SP_DEVINFO_DATA data{};
    data.cbSize = sizeof data;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set.get(), index, &data); ++index) {
        const std::wstring id = instanceIdOf(data.DevInst);
        auto ids = UsbInstanceIdWin32::parseInstanceId(id);
        if (!ids || ids->interfaceNumber || ids->vendorId != Keel2::kVendorId || !isControllerProduct(ids->productId)) {
            continue;
        }
        tDriverNode device = describe(data.DevInst, id, *ids);
        const size_t deviceAt = nodes.size();
        nodes.push_back(device);
        addInterfaces(data.DevInst, *ids, nodes);
        // A device without interface nodes holds its interfaces itself (a device of one interface,
        // as the controller is in DFU mode, or one bound to a driver as a whole).
        const bool composite =
            nodes.size() > deviceAt + 1 || device.fit == ControllerAccess::eDriverFit::eCompositeParent;
        nodes[deviceAt].holdsDfu = !composite;
    }
    return nodes;
}

}  // namespace Orv
