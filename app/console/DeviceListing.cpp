#include "app/console/DeviceListing.h"

#include "app/logic/RevisionText.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ErrorCodes.h"
#include "keel2/WideText.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace Orv {

namespace {

using namespace Keel2;

struct ListedClass {
    const char* title;
    USBDeviceFilter filter;  // the generic filter of the class, for its interface name and kind
};

std::string openFailureText(uint32_t error) {
    switch (error) {
    case ErrorCode::kAccessDenied:
        return "permission denied: this user may not open the device node; a udev rule that gives "
               "access to vendor id " +
               fmt::format("{:04x}", kVendorId) + " (or running as a member of its group) fixes it";
    case ErrorCode::kFileNotFound: return "the device went away";
    case ErrorCode::kBusy: return "another program holds the interface";
    default: return fmt::format("error {}", error);
    }
}

std::optional<USBDeviceInfo> readWithStrings(DriverHandle& handle, uint32_t kind) {
    if (kind == USBDeviceFilter::Hid) return DeviceIdentity::readHidIdentity(handle, true);
    return DeviceIdentity::readDescriptorIdentity(handle, true);
}

void listPath(std::ostream& out, const std::wstring& path, const ListedClass& listed) {
    out << "  " << WideText::toUtf8(path) << '\n';
    std::unique_ptr<DriverHandle> handle;
    uint32_t opened = DeviceIdentity::openPath(path, handle);
    std::optional<USBDeviceInfo> info;
    if (opened == ErrorCode::kSuccess) {
        info = readWithStrings(*handle, listed.filter.kind);
        handle.reset();
        if (!info) out << "    the device did not answer the identity request; numbers from the path:\n";
    } else {
        out << "    cannot open: " << openFailureText(opened) << "; numbers from the path:\n";
    }
    USBDeviceInfo shown = info.value_or(DeviceIdentity::parsePathIdentity(path));
    out << fmt::format("    vendor {:04x}, product {:04x}, revision {}\n", shown.vendorId, shown.productId,
                       RevisionText::format(shown.revision));
    if (info) {
        out << fmt::format("    manufacturer \"{}\", product \"{}\", serial \"{}\"\n", info->manufacturer,
                           info->product, info->serialNumber);
    }

    // The updater finds the controller with its DFU filter, first with the run-time product id,
    // then with the DFU-mode one; its HID filter is the catalog's other interface of it.
    USBDeviceFilter dfuMode = kArdenQDfuFilter;
    dfuMode.productId = dfuModeProductIdOf(kRuntimeProductId);
    const std::pair<const char*, USBDeviceFilter> targetFilters[] = {
        {"Arden Q32 Dfu filter (run-time mode)", kArdenQDfuFilter},
        {"Arden Q32 Dfu filter (DFU mode)", dfuMode},
        {"Arden Q32 Hid filter", kArdenQHidFilter},
    };
    for (const auto& [name, filter] : targetFilters) {
        if (filter.interfaceGuid != listed.filter.interfaceGuid) continue;
        bool accepted = DeviceIdentity::acceptDevice(filter, DeviceIdentity::needsIdentityCheck(filter), path);
        out << "    " << (accepted ? "accepted" : "not accepted") << " by the " << name << '\n';
    }
}

}  // namespace

int DeviceListing::run(std::ostream& out) {
    const ListedClass classes[] = {
        {"Generic USB devices (usb-guid-magic)", kGenericUsbFilter},
        {"HID interfaces (hid-guid-magic)", kGenericHidFilter},
        {"Vendor DFU interfaces (orvdfu-guid-magic)", {USBDeviceFilter::Dfu, 0, 0, kOrvDfuGuidMagic, ""}},
    };
    for (const ListedClass& listed : classes) {
        out << listed.title << '\n';
        auto interfaceClass = DeviceIdentity::resolveInterfaceGuid(listed.filter);
        std::vector<std::wstring> paths;
        if (!interfaceClass ||
            !DeviceIdentity::listInterfaces(*interfaceClass, [&](const std::wstring& p) { paths.push_back(p); })) {
            out << "  USB cannot be reached on this machine (libusb did not start)\n";
            return 1;
        }
        if (paths.empty()) out << "  (none)\n";
        for (const std::wstring& path : paths) listPath(out, path, listed);
    }
    return 0;
}

}  // namespace Orv
