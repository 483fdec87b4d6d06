/*
 * Recognises the controller by its USB ids, judges from driver nodes whether its DFU interface is
 * out of reach, and hands out the udev rule text the program carries.
 */
#include "app/access/ControllerAccess.h"

#include "keel2/DeviceIdentity.h"
#include "keel2/ProductIds.h"
#include "resources/ProgramResources.h"

#include <algorithm>

namespace Orv {

namespace {

constexpr std::string_view kRuleResourceType = "UDEVRULE";

}  // namespace

bool ControllerAccess::isControllerPath(const std::wstring& path) {
    const Keel2::USBDeviceInfo ids = Keel2::DeviceIdentity::parsePathIdentity(path);
    return ids.vendorId == Keel2::kVendorId && (ids.productId == Keel2::kRuntimeProductId ||
                                                ids.productId == Keel2::dfuModeProductIdOf(Keel2::kRuntimeProductId));
}

bool ControllerAccess::dfuUnreachable(const std::vector<tDriverNode>& nodes) {
    return std::any_of(nodes.begin(), nodes.end(), [](const tDriverNode& node) {
        // An optional holding 0 still counts as a problem; audio nodes never count, and an empty
        // list yields false.
        return node.holdsDfu && (node.fit != eDriverFit::eReachable || node.problem);
    });
}

std::string_view ControllerAccess::ruleText() {
    const GP::ResourceEntry* rule = programResources().find(kRuleResourceType, kRuleFileName);
    if (!rule) return {};
    // Views the resource's bytes without copying; the length comes from the entry, not a
    // terminating zero.
    return {reinterpret_cast<const char*>(rule->data), rule->size};
}

}  // namespace Orv
