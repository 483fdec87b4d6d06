#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// Tells which of the controllers a scan found is the one the host was working with, after it has
// re-enumerated (into DFU mode, or back into run-time mode after manifestation, or after a
// reboot): the one with its serial number; failing that, the one on its port when exactly one
// stands there, since a bootloader may report no serial number, or another one. A controller on
// another port is never taken for it. With neither a serial number nor a port known, the first
// one found is.
class ControllerMatch {
public:
    struct tCandidate {
        std::wstring path;
        std::string serialNumber;
    };

    ControllerMatch(std::string serialNumber, std::string location);

    // The candidate that is the controller; nothing when none is, or when two on its port cannot
    // be told apart.
    std::optional<tCandidate> choose(const std::vector<tCandidate>& candidates) const;

    const std::string& serialNumber() const { return m_serialNumber; }
    const std::string& location() const { return m_location; }

private:
    std::string m_serialNumber;
    std::string m_location;  // the port, as device paths carry it
};

}  // namespace Orv::Keel2
