#pragma once

#include "tests/uia/private-bus/PrivateBus.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Orv::UIA {

// A private system bus for one test (PrivateBus) with python3-dbusmock's logind on it, as the
// template has it or one that refuses to block the lid switch.
class PrivateLogind {
public:
    enum class eLogind { eNone, eAllowingLidSwitch, eRefusingLidSwitch };

    struct tInhibitor {
        std::string what;
        std::string who;
        std::string why;
        std::string mode;
    };

    // Bound of the waits for the daemon and the mock to come up and for the mock to see a change.
    static constexpr std::chrono::seconds kStartBound = PrivateBus::kStartBound;

    explicit PrivateLogind(eLogind logind);

    // Empty when everything started, else what did not.
    const std::string& failure() const { return m_bus.failure(); }
    const std::string& address() const { return m_bus.address(); }
    // The test's own connection to the bus.
    DbusConnection& bus() { return m_bus.connection(); }

    // The locks logind holds now (ListInhibitors).
    std::vector<tInhibitor> inhibitors();
    // Asks logind again and again (no pause: each answer lets the mock's loop turn) until
    // `condition` holds for the locks, at most kStartBound; returns whether it came to hold.
    bool waitForInhibitors(const std::function<bool(const std::vector<tInhibitor>&)>& condition);
    // Makes the mock send one of logind's signals with a boolean argument (PrepareForSleep).
    bool emitManagerSignal(const std::string& member, bool argument);

private:
    PrivateBus m_bus{DbusConnection::eBus::eSystem};
};

}  // namespace Orv::UIA
