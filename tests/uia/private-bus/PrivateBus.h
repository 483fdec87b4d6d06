#pragma once

#include "uia/platform/linux/DbusConnection.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// A private bus for one test, started by the test: a dbus-daemon of its own standing in for the
// system or the session bus, and on it the python3-dbusmock services the test asks for. While the
// object lives the bus's address variable (DBUS_SYSTEM_BUS_ADDRESS or DBUS_SESSION_BUS_ADDRESS)
// points at it, so the code under test connects to it as it would to the real one.
class PrivateBus {
public:
    // Bound of the waits for the daemon and a mock to come up.
    static constexpr std::chrono::seconds kStartBound{20};
    // Bound of the test's own calls to the mocks.
    static constexpr std::chrono::milliseconds kCallTimeout{5000};

    explicit PrivateBus(DbusConnection::eBus bus);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when everything started, else what did not.
    const std::string& failure() const { return m_failure; }
    const std::string& address() const { return m_address; }
    // The test's own connection to the bus.
    DbusConnection& connection() { return *m_connection; }

    // Starts python3-dbusmock with `templateName` (one of its own or a template file) and waits
    // until it owns `service`; `what` names it in failure(). False when it did not come up.
    bool startMock(const std::string& templateName, std::string_view service, std::string_view what);

private:
    bool startDaemon();
    bool waitForName(std::string_view service, pid_t owner);

    DbusConnection::eBus m_bus;
    pid_t m_daemon = -1;
    std::vector<pid_t> m_mocks;
    std::string m_address;
    std::string m_failure;
    std::unique_ptr<DbusConnection> m_connection;
    std::optional<std::string> m_previousAddress;
};

}  // namespace Orv::UIA
