#pragma once

#include "uia/platform/linux/DbusConnection.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA {

// A private system bus for one test, started by the test: a dbus-daemon of its own and, on it,
// python3-dbusmock's logind (as the template has it, or one that refuses to block the lid switch).
// While the object lives DBUS_SYSTEM_BUS_ADDRESS points at the bus, so the code under test
// connects to it as it would to the real one.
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
    static constexpr std::chrono::seconds kStartBound{20};

    explicit PrivateLogind(eLogind logind);
    ~PrivateLogind();
    PrivateLogind(const PrivateLogind&) = delete;
    PrivateLogind& operator=(const PrivateLogind&) = delete;

    // Empty when everything started, else what did not.
    const std::string& failure() const { return m_failure; }
    const std::string& address() const { return m_address; }
    // The test's own connection to the bus.
    DbusConnection& bus() { return *m_bus; }

    // The locks logind holds now (ListInhibitors).
    std::vector<tInhibitor> inhibitors();
    // Asks logind again and again (no pause: each answer lets the mock's loop turn) until
    // `condition` holds for the locks, at most kStartBound; returns whether it came to hold.
    bool waitForInhibitors(const std::function<bool(const std::vector<tInhibitor>&)>& condition);
    // Makes the mock send one of logind's signals with a boolean argument (PrepareForSleep).
    bool emitManagerSignal(const std::string& member, bool argument);

private:
    bool startDaemon();
    bool startMock(eLogind logind);
    bool waitForLogindName();

    pid_t m_daemon = -1;
    pid_t m_mock = -1;
    std::string m_address;
    std::string m_failure;
    std::unique_ptr<DbusConnection> m_bus;
    std::optional<std::string> m_previousAddress;
};

}  // namespace Orv::UIA
