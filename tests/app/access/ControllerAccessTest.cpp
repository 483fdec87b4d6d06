/*
 * Checks two decisions of ControllerAccess against tables of cases: whether a Windows device
 * interface path belongs to the controller, and whether a set of driver nodes leaves the DFU
 * interface out of the updater's reach. Both take plain values, so the nodes are made by hand.
 * Each row carries its expected answer, and a failing row shows its path or name.
 */
#include "app/access/ControllerAccess.h"
#include "gp/text/WideText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Orv {
namespace {

TEST(ControllerAccess, ControllerPathsInEitherMode) {
    struct Case {
        const wchar_t* path;
        bool controller;
    };
    // Vendor and product must both fit: the third row has the right vendor with product 0b10, the
    // fourth a known product with vendor 1234, and both are refused. The two accepted rows end in
    // different interface GUIDs, so the answer does not hang on a single GUID.
    const Case cases[] = {
        {L"usb#vid_3a71&pid_0a30&rev_0044#bus001-port1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", true},
        {L"usb#vid_3a71&pid_0a32&rev_0044#bus001-port1-if0#{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}", true},
        {L"usb#vid_3a71&pid_0b10&rev_0100#bus001-port2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", false},
        {L"usb#vid_1234&pid_0a30&rev_0044#bus001-port3#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControllerAccess::isControllerPath(c.path), c.controller) << GP::WideText::toUtf8(c.path);
    }
}

// Only the node the DFU interface is reached through decides: the audio interfaces keep the
// system's audio driver, and a driver the updater uses still fails it when the system reports a
// problem with the node.
TEST(ControllerAccess, TheDfuNodeAloneDecidesWhetherTheControllerIsOutOfReach) {
    using eDriverFit = ControllerAccess::eDriverFit;
    constexpr uint32_t kDriverFailedToStart = 10;
    auto node = [](bool holdsDfu, eDriverFit fit, std::optional<uint32_t> problem = std::nullopt) {
        ControllerAccess::tDriverNode made;
        made.holdsDfu = holdsDfu;
        made.fit = fit;
        made.problem = problem;
        return made;
    };
    const ControllerAccess::tDriverNode audio = node(false, eDriverFit::eSystemAudio);
    const ControllerAccess::tDriverNode parent = node(false, eDriverFit::eCompositeParent);
    struct Case {
        const char* name;
        std::vector<ControllerAccess::tDriverNode> nodes;
        bool unreachable;
    };
    // An empty list is not out of reach, as there is no DFU node to fail. Problem code 10 turns a
    // reachable DFU node into an unreachable one, yet changes nothing on a node that does not hold
    // DFU.
    const Case cases[] = {
        {"no controller", {}, false},
        {"DFU on WinUSB", {parent, audio, node(true, eDriverFit::eReachable)}, false},
        {"DFU without a driver", {parent, audio, node(true, eDriverFit::eNoDriver)}, true},
        {"DFU on another driver", {parent, audio, node(true, eDriverFit::eOther)}, true},
        {"DFU taken by the audio driver", {node(true, eDriverFit::eSystemAudio)}, true},
        {"WinUSB that did not start", {node(true, eDriverFit::eReachable, kDriverFailedToStart)}, true},
        {"a problem elsewhere",
         {node(false, eDriverFit::eOther, kDriverFailedToStart), node(true, eDriverFit::eReachable)},
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(ControllerAccess::dfuUnreachable(c.nodes), c.unreachable) << c.name;
}

}  // namespace
}  // namespace Orv
