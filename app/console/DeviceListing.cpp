/*
 * Prints the interface paths of three device classes, then the controller's driver nodes, then a
 * closing explanation if one is needed. The driver nodes are read before any path is opened,
 * because their verdict decides how a failed open is worded. Each path is opened, asked for its
 * identity and closed again; if either step fails, the numbers parsed from the path itself are
 * shown instead. One ListingSummary is handed through the paths of all classes and gathers what
 * decides the closing text.
 */
#include "app/console/DeviceListing.h"

#include "app/access/ControllerAccess.h"
#include "app/console/ControlCharacters.h"
#include "app/logic/RevisionText.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/text/WideText.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ErrorCodes.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

namespace Orv {

namespace {

using namespace Keel2;

// The filter's kind also steers listPath: it selects how the identity is read, and only Usb paths
// get an interface list, only Dfu paths a verdict on whether the updater finds them.
struct ListedClass {
    const char* title;
    USBDeviceFilter filter;  // the generic filter of the class, for its interface name and kind
};

// What the listing found out on its way, for the lines after the list.
struct ListingSummary {
    // Taken from the path alone, so a controller that cannot be opened still counts as seen.
    bool controllerSeen = false;
    // Set by access denied on a controller path only; a busy or vanished controller leaves it
    // false.
    bool controllerLocked = false;
    bool dfuUnreachable = false;  // the system's driver of a controller's DFU interface is none the updater uses
};

// A vanished device keeps its own text even when the DFU interface is unreachable, since the
// driver is not why that open failed. The texts that say "see below" belong to the cases that make
// run() print the permission reason: the dfuUnreachable flag, or access denied on a controller.
std::string openFailureText(ErrorCode error, bool controller, bool dfuUnreachable) {
    // Where the system binds a driver per interface, a controller whose DFU interface has none the
    // updater can use fails to open for that reason, whatever the error says.
    if (controller && dfuUnreachable && error != ErrorCode::kFileNotFound) {
        return "no driver the updater can use holds its DFU interface (see below)";
    }
    switch (error) {
    case ErrorCode::kAccessDenied:
        // Only the controller has to be opened; other devices are closed to users as a rule.
        return controller ? "permission denied (see below)" : "permission denied";
    case ErrorCode::kFileNotFound: return "the device went away";
    case ErrorCode::kBusy: return "another program holds the interface";
    default: return fmt::format("error {}", numberOf(error));
    }
}

// What an interface is, by its class, subclass and protocol.
std::string interfaceText(const UsbInterfaceSummary& interface) {
    using UsbInterfaceClass::kAudio, UsbInterfaceClass::kAudioControlSubClass,
        UsbInterfaceClass::kMidiStreamingSubClass;
    if (interface.isHid()) return "HID";
    if (interface.isDfu()) {
        // Any protocol other than the DFU-mode one is shown as run-time.
        return interface.interfaceProtocol == UsbInterfaceClass::kDfuModeProtocol ? "DFU (DFU mode)" : "DFU (run-time)";
    }
    if (interface.interfaceClass == kAudio && interface.interfaceSubClass == kAudioControlSubClass) {
        return "audio control";
    }
    if (interface.interfaceClass == kAudio && interface.interfaceSubClass == kMidiStreamingSubClass) {
        return "MIDI streaming";
    }
    // Three two-digit hex fields: class 8, subclass 6, protocol 80 gives "class 08/06/50".
    return fmt::format("class {:02x}/{:02x}/{:02x}", interface.interfaceClass, interface.interfaceSubClass,
                       interface.interfaceProtocol);
}

// USB and DFU paths share the descriptor request; only HID has its own. An empty result means the
// device was opened but gave no identity.
std::optional<USBDeviceInfo> readWithStrings(DriverHandle& handle, uint32_t kind) {
    if (kind == USBDeviceFilter::Hid) return DeviceIdentity::readHidIdentity(handle, true);
    return DeviceIdentity::readDescriptorIdentity(handle, true);
}

// Which controller the line is, in which mode, and whether the updater finds it there. The
// updater looks for the controller through its DFU interface, first with the run-time product
// id, then with the DFU-mode one.
std::string controllerLine(const std::wstring& path, const USBDeviceInfo& ids, const ListedClass& listed, bool opened) {
    // The ids may come from the path instead of the device, so the mode is named even when the
    // open failed. Every product id but the DFU-mode one counts as run-time.
    const bool dfuMode = ids.productId == dfuModeProductIdOf(kRuntimeProductId);
    std::string line = dfuMode ? "this is the Arden Q32 in DFU mode (its firmware update mode)"
                               : "this is the Arden Q32 in run-time mode";
    // The updater searches through the DFU interface only, so a verdict on a USB or HID path would
    // say nothing.
    if (listed.filter.kind != USBDeviceFilter::Dfu) return line;
    if (!opened) return line + "; the updater cannot open it either";
    // The filter takes the product id the device has now, so one check serves both modes and the
    // answer rests on the filter's other criteria.
    USBDeviceFilter filter = kArdenQDfuFilter;
    filter.productId = ids.productId;
    bool found = DeviceIdentity::acceptDevice(filter, DeviceIdentity::needsIdentityCheck(filter), path);
    return line + (found ? "; the updater finds it through this interface"
                         : "; but the updater does not accept this interface");
}

void listPath(std::ostream& out, const std::wstring& path, const ListedClass& listed, ListingSummary& summary) {
    out << "  " << GP::WideText::toUtf8(path) << '\n';
    const bool controller = ControllerAccess::isControllerPath(path);
    // Or-ed with the earlier value, so a later path of another device cannot clear it.
    summary.controllerSeen = summary.controllerSeen || controller;
    std::unique_ptr<DriverHandle> handle;
    const ErrorCode opened = DeviceIdentity::openPath(path, handle);
    std::optional<USBDeviceInfo> info;
    if (opened == ErrorCode::kSuccess) {
        info = readWithStrings(*handle, listed.filter.kind);
        // Closed once the identity is read, so this handle is not still open while the calls below
        // work on the same path.
        handle.reset();
        if (!info) out << "    the device did not answer the identity request; numbers from the path:\n";
    } else {
        summary.controllerLocked = summary.controllerLocked || (controller && opened == ErrorCode::kAccessDenied);
        out << "    cannot open: " << openFailureText(opened, controller, summary.dfuUnreachable)
            << "; numbers from the path:\n";
    }
    USBDeviceInfo shown = info.value_or(DeviceIdentity::parsePathIdentity(path));
    out << fmt::format("    vendor {:04x}, product {:04x}, revision {}\n", shown.vendorId, shown.productId,
                       RevisionText::format(shown.revision));
    // The path supplies numbers only, so the strings are printed just when the device itself
    // answered.
    if (info) {
        out << fmt::format("    manufacturer \"{}\", product \"{}\", serial \"{}\"\n",
                           ControlCharacters::escapedForTerminal(info->manufacturer),
                           ControlCharacters::escapedForTerminal(info->product),
                           ControlCharacters::escapedForTerminal(info->serialNumber));
    }
    if (controller) out << "    " << controllerLine(path, shown, listed, opened == ErrorCode::kSuccess) << '\n';
    // The interfaces are looked up by path, not through the handle, so they are listed even for a
    // device that could not be opened.
    if (listed.filter.kind == USBDeviceFilter::Usb) {
        for (const UsbInterfaceSummary& interface : DeviceIdentity::interfacesOf(path)) {
            out << fmt::format("    interface {}: {}\n", interface.number, interfaceText(interface));
        }
    }
}

// What a node's driver means for the updater.
std::string driverText(const ControllerAccess::tDriverNode& node) {
    using eDriverFit = ControllerAccess::eDriverFit;
    // Only a node that holds the DFU interface can point to the closing reason.
    const char* const seeBelow = node.holdsDfu ? " (see below)" : "";
    std::string text;
    switch (node.fit) {
    case eDriverFit::eNoDriver: return fmt::format("no driver is installed{}", seeBelow);
    // A reported problem withdraws the claim that the updater reaches the controller; the weaker
    // wording is then followed by the problem code.
    case eDriverFit::eReachable:
        text = node.holdsDfu && !node.problem ? "the updater reaches the controller through it"
                                              : "a driver the updater can use";
        break;
    case eDriverFit::eCompositeParent: text = "the system's driver of a device of several interfaces"; break;
    case eDriverFit::eSystemAudio: text = "the system's audio driver, which keeps this interface"; break;
    case eDriverFit::eOther:
        text = node.holdsDfu ? "the updater cannot reach the controller through it" : "not one the updater uses";
        break;
    }
    text = fmt::format("driver {}: {}", ControlCharacters::escapedForTerminal(node.driver), text);
    if (node.problem) text += fmt::format(", but the system reports problem code {} for it", *node.problem);
    // Asks the verdict for this node alone, so one bad node does not add the pointer to the lines
    // of the others.
    if (node.fit != eDriverFit::eNoDriver && ControllerAccess::dfuUnreachable({node})) text += seeBelow;
    return text;
}

// Each node of the controller as the system holds it: which mode, which interface, which driver.
void listDriverNode(std::ostream& out, const ControllerAccess::tDriverNode& node) {
    out << "  " << ControlCharacters::escapedForTerminal(node.instanceId) << '\n';
    std::string what;
    // A node without an interface number stands for the whole device, so its product id tells the
    // mode.
    if (node.interfaceNumber) {
        what = fmt::format("interface {}", *node.interfaceNumber);
    } else {
        what = node.productId == dfuModeProductIdOf(kRuntimeProductId)
                   ? "the Arden Q32 in DFU mode (its firmware update mode)"
                   : "the Arden Q32 in run-time mode";
    }
    if (node.interfaceClass) {
        // The 0 for an absent number never shows, because interfaceText prints the class and not
        // the number.
        const UsbInterfaceSummary kind{
            node.interfaceNumber.value_or(0), *node.interfaceClass, node.interfaceSubClass, node.interfaceProtocol, {}};
        what += ", " + interfaceText(kind);
    }
    out << "    " << what << "; " << driverText(node) << '\n';
}

}  // namespace

void DeviceListing::listDrivers(std::ostream& out, const std::vector<ControllerAccess::tDriverNode>& nodes) {
    if (nodes.empty()) return;
    out << "Drivers of the Arden Q32\n";
    for (const ControllerAccess::tDriverNode& node : nodes) listDriverNode(out, node);
}

int DeviceListing::run(std::ostream& out) {
    const ListedClass classes[] = {
        {"USB devices", kGenericUsbFilter},
        {"HID interfaces", kGenericHidFilter},
        {"DFU interfaces", {USBDeviceFilter::Dfu, 0, 0, kOrvDfuGuidMagic, ""}},
    };
    ListingSummary summary;
    // Read once, so the open-failure texts, the driver section and the closing lines all judge the
    // same nodes.
    const std::vector<ControllerAccess::tDriverNode> nodes = ControllerAccess::driverNodes();
    summary.dfuUnreachable = ControllerAccess::dfuUnreachable(nodes);
    for (const ListedClass& listed : classes) {
        out << listed.title << '\n';
        auto interfaceClass = DeviceIdentity::resolveInterfaceGuid(listed.filter);
        // Paths are collected first and opened after the enumeration has returned, not from inside
        // its callback.
        std::vector<std::wstring> paths;
        if (!interfaceClass ||
            !DeviceIdentity::listInterfaces(*interfaceClass, [&](const std::wstring& p) { paths.push_back(p); })) {
            out << "  USB cannot be reached on this machine (libusb did not start)\n";
            return 1;
        }
        if (paths.empty()) out << "  (none)\n";
        for (const std::wstring& path : paths) listPath(out, path, listed, summary);
    }
    listDrivers(out, nodes);
    out << '\n';
    // A reason to act on takes precedence. "No controller" needs both sources to be empty: with no
    // path seen but one driver node present, neither text is printed.
    if (summary.controllerLocked || summary.dfuUnreachable) {
        out << ControllerAccess::permissionReason() << '\n';
    } else if (!summary.controllerSeen && nodes.empty()) {
        out << "No Arden Q32 is connected.\n";
    }
    return 0;
}

}  // namespace Orv
