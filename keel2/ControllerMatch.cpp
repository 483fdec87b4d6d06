/*
 * Picks one controller from a scan's candidates by serial number, then by port, and answers
 * nothing rather than guess between two on the port. The object holds just these two keys and
 * choose changes neither, so it can be asked again for each new scan.
 */
#include "keel2/ControllerMatch.h"

#include "keel2/DeviceIdentity.h"

#include <algorithm>

namespace Orv::Keel2 {

ControllerMatch::ControllerMatch(std::string serialNumber, std::string location)
    : m_serialNumber(std::move(serialNumber)), m_location(std::move(location)) {}

std::optional<ControllerMatch::tCandidate> ControllerMatch::choose(const std::vector<tCandidate>& candidates) const {
    if (m_serialNumber.empty() && m_location.empty()) {
        if (candidates.empty()) return std::nullopt;
        return candidates.front();
    }
    // An empty serial number is no key: it would match a candidate that reports none.
    if (!m_serialNumber.empty()) {
        auto same = std::find_if(candidates.begin(), candidates.end(),
                                 [&](const tCandidate& c) { return c.serialNumber == m_serialNumber; });
        if (same != candidates.end()) return *same;
    }
    if (m_location.empty()) return std::nullopt;
    std::optional<tCandidate> onPort;
    for (const tCandidate& candidate : candidates) {
        if (DeviceIdentity::locationOf(candidate.path) != m_location) continue;
        if (onPort) return std::nullopt;  // two on one port: neither can be told for the controller
        onPort = candidate;
    }
    return onPort;
}

}  // namespace Orv::Keel2
