#include "app/access/platform/win32/DriverBindingWin32.h"

#include "app/console/ControlCharacters.h"
#include "gp/text/WideText.h"
#include "keel2/ProductIds.h"

#include <fmt/format.h>

#include <algorithm>

namespace Orv {

namespace {

using eDriverFit = ControllerAccess::eDriverFit;
using tDriverNode = ControllerAccess::tDriverNode;

struct tServiceFit {
    std::wstring_view service;
    eDriverFit fit;
};

// The services of the drivers that hold USB interfaces, as Windows names them. libusb talks
// through WinUSB and the two drivers of its own project; usbccgp is Windows' composite device
// driver, which hands each interface to the driver bound to it. USB audio 1.0 devices, and their
// MIDI streaming interfaces, belong to usbaudio; usbaudio2 is the USB audio 2.0 driver and
// usbmidi2 the MIDI 2.0 driver of Windows' MIDI services.
constexpr tServiceFit kServiceFits[] = {
    {L"WinUSB", eDriverFit::eReachable},     {L"libusbK", eDriverFit::eReachable},
    {L"libusb0", eDriverFit::eReachable},    {L"usbccgp", eDriverFit::eCompositeParent},
    {L"usbaudio", eDriverFit::eSystemAudio}, {L"usbaudio2", eDriverFit::eSystemAudio},
    {L"usbmidi2", eDriverFit::eSystemAudio},
};

// The hardware id Windows matches an INF's line against: the DFU interface of the composite
// run-time device, or the DFU-mode device, which has that one interface.
std::string hardwareIdOf(uint16_t productId, std::optional<uint8_t> interfaceNumber) {
    std::string id = fmt::format("USB\\VID_{:04X}&PID_{:04X}", Keel2::kVendorId, productId);
    if (interfaceNumber) id += fmt::format("&MI_{:02X}", *interfaceNumber);
    return id;
}

// What Windows did with the DFU interface, and why the updater cannot use it.
std::string whatWindowsDid(const tDriverNode& node) {
    const std::string driver = ControlCharacters::escapedForTerminal(node.driver);
    if (node.fit == eDriverFit::eNoDriver) {
        return "Windows has bound no driver to its firmware update (DFU) interface, and the updater reaches that "
               "interface only through WinUSB (libusbK and libusb0 serve as well).";
    }
    if (node.fit == eDriverFit::eReachable) {
        return fmt::format(
            "Windows has bound {} to its firmware update (DFU) interface, but Device Manager shows problem code {} "
            "for it, so the updater cannot reach the interface through it.",
            driver, node.problem.value_or(0));
    }
    return fmt::format(
        "Windows has bound the driver {} to its firmware update (DFU) interface, and the updater reaches that "
        "interface only through WinUSB (libusbK and libusb0 serve as well).",
        driver);
}

}  // namespace

ControllerAccess::eDriverFit DriverBindingWin32::fitOf(std::wstring_view service) {
    if (service.empty()) return eDriverFit::eNoDriver;
    const std::wstring lower = GP::WideText::lowerCase(service);
    for (const tServiceFit& known : kServiceFits) {
        if (GP::WideText::lowerCase(known.service) == lower) return known.fit;
    }
    return eDriverFit::eOther;
}

std::string DriverBindingWin32::reason(const std::vector<tDriverNode>& nodes) {
    auto unreachable = std::find_if(nodes.begin(), nodes.end(),
                                    [](const tDriverNode& node) { return ControllerAccess::dfuUnreachable({node}); });
    if (unreachable == nodes.end()) {
        auto bound = std::find_if(nodes.begin(), nodes.end(), [](const tDriverNode& node) { return node.holdsDfu; });
        if (bound == nodes.end()) {
            return "The updater cannot open the Arden Q32, and Windows shows no driver for its firmware update (DFU) "
                   "interface. Unplug the controller, plug it in again, and look for it in Device Manager (View, "
                   "Devices by connection): an entry with a warning sign names the problem.";
        }
        return fmt::format(
            "Windows has bound {} to the Arden Q32's firmware update (DFU) interface, a driver the updater uses, but "
            "the updater could not open it: another program may have it open (such a driver serves one program at a "
            "time). Close other updaters and DFU tools, unplug the controller, plug it in again and try once more.",
            ControlCharacters::escapedForTerminal(bound->driver));
    }
    // The ids an INF names: the DFU interface of the run-time device as Windows numbers it here
    // (or as the controller's first DFU interface would be), and the DFU-mode device.
    const uint16_t runtime = Keel2::runtimeProductIdOf(unreachable->productId);
    std::optional<uint8_t> runtimeInterface;
    for (const tDriverNode& node : nodes) {
        if (node.holdsDfu && node.productId == runtime && node.interfaceNumber) runtimeInterface = node.interfaceNumber;
    }
    const std::string runtimeId =
        runtimeInterface ? hardwareIdOf(runtime, runtimeInterface) : hardwareIdOf(runtime, std::nullopt) + "&MI_xx";
    return fmt::format(
        "The updater cannot reach the Arden Q32: {}\n"
        "Windows binds WinUSB by itself when the controller's firmware asks for it with Microsoft OS 2.0 "
        "descriptors (the compatible id WINUSB for the DFU interface, in run-time and in DFU mode). Otherwise an "
        "INF file that names winusb.sys for {} and {}, installed with its signed catalog, binds it.\n"
        "Leave the audio control and MIDI streaming interfaces with the system's audio driver: the updater never "
        "uses them, and WinUSB on the whole device would take the controller's MIDI ports away. Check the "
        "drivers with lumo-updater --list-devices, or in Device Manager (View, Devices by connection).",
        whatWindowsDid(*unreachable), runtimeId, hardwareIdOf(Keel2::dfuModeProductIdOf(runtime), std::nullopt));
}

std::string DriverBindingWin32::summary(const std::vector<tDriverNode>& nodes) {
    if (ControllerAccess::dfuUnreachable(nodes)) {
        return "Windows has not given the Arden Q32's firmware update interface to WinUSB, the driver this program "
               "reaches it through. Run \"lumo-updater --list-devices\" in a command prompt to see which driver "
               "holds it and what to do.";
    }
    return "The Arden Q32 is plugged in, but this program could not open it: another program may have it open. "
           "Close other updaters, unplug the controller and plug it in again.";
}

}  // namespace Orv
