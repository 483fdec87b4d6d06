#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv {

// Whether this program can reach the Arden Q32 that is plugged in, and what to do when not.
//
// What stands between a program and a USB device is the system's: on Linux a device node belongs
// to root unless a udev rule hands it to someone (the program's rule tags both product ids of the
// controller with "uaccess", for the user of the active desktop session); on Windows a program
// reaches an interface only through the driver Windows bound to it, and libusb needs WinUSB (or
// libusbK, libusb0) on the controller's DFU interface. Every front end (the device listing, the
// console, the wizard) explains a controller it cannot reach with the same reason from here. The
// platform's half is in platform/linux and platform/win32.
class ControllerAccess {
public:
    // How the driver that holds a node of the controller serves this program.
    enum class eDriverFit {
        eReachable,        // a driver libusb talks through (WinUSB, libusbK, libusb0)
        eCompositeParent,  // the system's driver of a device of several interfaces; each has its own
        eSystemAudio,      // the system's audio and MIDI driver, which keeps the audio interfaces
        eNoDriver,         // none is installed
        eOther,            // a driver this program cannot talk through
    };

    // One node of the controller as the system holds it: the device itself, or one interface of a
    // composite device. Only systems that bind a driver per interface (Windows) list them.
    struct tDriverNode {
        std::string instanceId;                  // as the system's device manager shows it
        uint16_t productId = 0;                  // the run-time or the DFU-mode id
        std::optional<uint8_t> interfaceNumber;  // a composite device's interface; none: the device
        // The interface's class, subclass and protocol as the system read them; none when unknown
        // (a composite device itself).
        std::optional<uint8_t> interfaceClass;
        uint8_t interfaceSubClass = 0;
        uint8_t interfaceProtocol = 0;
        std::string driver;  // the driver's service name; empty when none
        eDriverFit fit = eDriverFit::eNoDriver;
        std::optional<uint32_t> problem;  // the device manager's problem code, when it shows one
        bool holdsDfu = false;            // the node through which the DFU interface is reached
    };

    static constexpr std::string_view kRuleFileName = "70-lumo-updater.rules";

    // True when the numbers in the path are the Arden Q32's in run-time or DFU mode.
    static bool isControllerPath(const std::wstring& path);

    // The paths of the Arden Q32's interfaces (in either mode) that are present but that this
    // program cannot open: closed to this user (Linux), or with a DFU interface held by a driver
    // it cannot talk through (Windows). Empty when there are none, or when USB cannot be reached.
    static std::vector<std::wstring> lockedControllers();

    // The nodes of every Arden Q32 plugged in (either mode), each with the driver that holds it,
    // devices before their interfaces. Empty where the system binds no driver per interface
    // (Linux), while the program's bus is a simulated or replayed one, and with no controller.
    static std::vector<tDriverNode> driverNodes();

    // True when a node that the DFU interface is reached through has no driver this program can
    // talk through (or the system reports a problem with it).
    static bool dfuUnreachable(const std::vector<tDriverNode>& nodes);

    // Why the controller cannot be opened and how to mend it, for this program and this machine.
    static std::string permissionReason();

    // The same in a few lines for the wizard's panel: what is missing and where the commands that
    // mend it are found, without the commands themselves.
    static std::string permissionSummary();

    // The udev rule file's text as the program carries it (`lumo-updater --udev-rule`).
    static std::string_view ruleText();
};

}  // namespace Orv
