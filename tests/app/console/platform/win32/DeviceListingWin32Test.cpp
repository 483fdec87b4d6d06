/*
 * Checks the text that the device listing writes about the Windows drivers of a controller. The
 * tests build driver nodes by hand through one helper, pass them to listDrivers with a string
 * stream and compare the whole output, so no device is needed and a change of wording, indent or
 * order shows up. Each node gives two lines: its instance id, then what the node is and what its
 * driver means for the updater.
 */
#include "app/access/ControllerAccess.h"
#include "app/console/DeviceListing.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace Orv {
namespace {

using eDriverFit = ControllerAccess::eDriverFit;

// The product id tells the modes apart: a node without an interface number is described by its
// mode, run-time for 0x0A30 and DFU mode for 0x0A32.
constexpr uint16_t kRuntime = 0x0A30;
constexpr uint16_t kDfuMode = 0x0A32;
constexpr uint8_t kAudio = 0x01, kAudioControl = 0x01, kMidiStreaming = 0x03;
// Class and subclass are the same in both modes; the protocol differs, 1 for "DFU (run-time)" and
// 2 for "DFU (DFU mode)".
constexpr uint8_t kDfuClass = 0xFE, kDfuSubClass = 0x01, kRuntimeProtocol = 1, kDfuModeProtocol = 2;
constexpr uint32_t kDriverFailedToStart = 10;

struct tClass {
    uint8_t interfaceClass, subClass, protocol;
};

ControllerAccess::tDriverNode nodeOf(const char* id, uint16_t productId, std::optional<uint8_t> interfaceNumber,
                                     std::optional<tClass> kind, const char* driver, eDriverFit fit, bool holdsDfu,
                                     std::optional<uint32_t> problem = std::nullopt) {
    ControllerAccess::tDriverNode node;
    node.instanceId = id;
    node.productId = productId;
    node.interfaceNumber = interfaceNumber;
    // Without a kind the three class fields keep the node's own defaults, as for the composite
    // parent, whose text names no kind of interface.
    if (kind) {
        node.interfaceClass = kind->interfaceClass;
        node.interfaceSubClass = kind->subClass;
        node.interfaceProtocol = kind->protocol;
    }
    node.driver = driver;
    node.fit = fit;
    node.holdsDfu = holdsDfu;
    node.problem = problem;
    return node;
}

// Each node of the controller, with the driver Windows bound to it and what that means; the DFU
// interface that no usable driver holds points to the reason below the list.
TEST(DeviceListingWin32, NamesTheDriverOfEachNodeOfTheController) {
    // The fifth and sixth nodes differ only in id and problem code, which shows that a reported
    // problem outweighs a usable driver. The last one has an escape character in its driver name,
    // which the listing must spell out as \x1b instead of sending it to the terminal.
    const std::vector<ControllerAccess::tDriverNode> nodes = {
        nodeOf("USB\\VID_3A71&PID_0A30\\AQ32-0001", kRuntime, std::nullopt, std::nullopt, "usbccgp",
               eDriverFit::eCompositeParent, false),
        nodeOf("USB\\VID_3A71&PID_0A30&MI_00\\7&1A2B&0&0000", kRuntime, 0, tClass{kAudio, kAudioControl, 0}, "usbaudio",
               eDriverFit::eSystemAudio, false),
        nodeOf("USB\\VID_3A71&PID_0A30&MI_01\\7&1A2B&0&0001", kRuntime, 1, tClass{kAudio, kMidiStreaming, 0},
               "usbaudio", eDriverFit::eSystemAudio, false),
        nodeOf("USB\\VID_3A71&PID_0A30&MI_02\\7&1A2B&0&0002", kRuntime, 2,
               tClass{kDfuClass, kDfuSubClass, kRuntimeProtocol}, "", eDriverFit::eNoDriver, true),
        nodeOf("USB\\VID_3A71&PID_0A32\\5&3C&0&4", kDfuMode, std::nullopt,
               tClass{kDfuClass, kDfuSubClass, kDfuModeProtocol}, "WinUSB", eDriverFit::eReachable, true,
               kDriverFailedToStart),
        nodeOf("USB\\VID_3A71&PID_0A32\\5&3C&0&5", kDfuMode, std::nullopt,
               tClass{kDfuClass, kDfuSubClass, kDfuModeProtocol}, "WinUSB", eDriverFit::eReachable, true),
        nodeOf("USB\\VID_3A71&PID_0A32\\5&3C&0&6", kDfuMode, std::nullopt,
               tClass{kDfuClass, kDfuSubClass, kDfuModeProtocol}, "HidUsb\x1b[2J", eDriverFit::eOther, true),
    };
    std::ostringstream out;
    DeviceListing::listDrivers(out, nodes);
    // "(see below)" stands on the three nodes that hold DFU but cannot be used: no driver, problem
    // code 10, and HidUsb. The audio nodes hold no DFU, so they go without it.
    EXPECT_EQ(out.str(),
              "Drivers of the Arden Q32\n"
              "  USB\\VID_3A71&PID_0A30\\AQ32-0001\n"
              "    the Arden Q32 in run-time mode; driver usbccgp: the system's driver of a device of several "
              "interfaces\n"
              "  USB\\VID_3A71&PID_0A30&MI_00\\7&1A2B&0&0000\n"
              "    interface 0, audio control; driver usbaudio: the system's audio driver, which keeps this interface\n"
              "  USB\\VID_3A71&PID_0A30&MI_01\\7&1A2B&0&0001\n"
              "    interface 1, MIDI streaming; driver usbaudio: the system's audio driver, which keeps this "
              "interface\n"
              "  USB\\VID_3A71&PID_0A30&MI_02\\7&1A2B&0&0002\n"
              "    interface 2, DFU (run-time); no driver is installed (see below)\n"
              "  USB\\VID_3A71&PID_0A32\\5&3C&0&4\n"
              "    the Arden Q32 in DFU mode (its firmware update mode), DFU (DFU mode); driver WinUSB: a driver the "
              "updater can use, but the system reports problem code 10 for it (see below)\n"
              "  USB\\VID_3A71&PID_0A32\\5&3C&0&5\n"
              "    the Arden Q32 in DFU mode (its firmware update mode), DFU (DFU mode); driver WinUSB: the updater "
              "reaches the controller through it\n"
              "  USB\\VID_3A71&PID_0A32\\5&3C&0&6\n"
              "    the Arden Q32 in DFU mode (its firmware update mode), DFU (DFU mode); driver HidUsb\\x1b[2J: the "
              "updater cannot reach the controller through it (see below)\n");
}

// With no nodes even the heading must be missing.
TEST(DeviceListingWin32, NoNodesNoSection) {
    std::ostringstream out;
    DeviceListing::listDrivers(out, {});
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace Orv
