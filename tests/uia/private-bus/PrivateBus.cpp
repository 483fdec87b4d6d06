/*
 * Runs a dbus-daemon and its mock services as child processes for the length of a test. The
 * constructor reads the daemon's address from a pipe, puts it into the environment and only then
 * connects; startMock relies on that environment too, because the mocks inherit it. Failures are
 * not thrown but described in m_failure, so a test must look at failure() before it uses
 * connection(), which dereferences a pointer that is null when the start failed. The destructor
 * takes things down in the order connection, mocks, daemon, variable.
 */
#include "PrivateBus.h"

#include "uia/platform/linux/DbusSignalMatch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace Orv::UIA {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDaemon = "dbus-daemon";
// Debian's interpreter, where python3-dbusmock is installed (another python3 may come first on PATH).
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kConfig = LUMO_PRIVATE_BUS_DIR "/private-bus.conf";
constexpr int kAddressDescriptor = 3;  // where the daemon prints its address
constexpr std::string_view kBusService = "org.freedesktop.DBus";
constexpr std::string_view kBusPath = "/org/freedesktop/DBus";
// Longest single sleep in waitForName, after which it looks again at the mock process and the
// deadline.
constexpr auto kNameWaitSlice = std::chrono::milliseconds(100);

const char* addressVariable(DbusConnection::eBus bus) {
    return bus == DbusConnection::eBus::eSystem ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS";
}

// Starts a program found through PATH, with this process's environment, and returns -1 when that
// fails. The argv pointers borrow from `arguments`, which outlives the call.
pid_t spawn(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void stop(pid_t pid) {
    // Needed for the -1 of a failed start: kill with -1 signals every process the user may signal,
    // and with 0 the caller's whole group.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// WNOHANG makes this a poll: waitpid answers 0 while the child still runs and its pid once it has
// ended.
bool hasExited(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; }

}  // namespace

PrivateBus::PrivateBus(DbusConnection::eBus bus) : m_bus(bus) {
    // Kept as an optional because a variable that was not set must be unset again, not left empty.
    if (const char* previous = std::getenv(addressVariable(m_bus))) m_previousAddress = previous;
    if (!startDaemon()) return;
    ::setenv(addressVariable(m_bus), m_address.c_str(), 1);
    DbusConnection::tError error;
    m_connection = DbusConnection::open(m_bus, error);
    if (!m_connection) m_failure = "cannot connect to the private bus: " + error.text();
}

PrivateBus::~PrivateBus() {
    // The connection goes first, while the daemon at its other end still runs.
    m_connection.reset();
    for (pid_t mock : m_mocks) stop(mock);
    stop(m_daemon);
    if (m_previousAddress) {
        ::setenv(addressVariable(m_bus), m_previousAddress->c_str(), 1);
    } else {
        ::unsetenv(addressVariable(m_bus));
    }
}

bool PrivateBus::startDaemon() {
    int address[2];
    // Close-on-exec keeps the pipe from leaking into other children; the daemon gets the write end
    // as kAddressDescriptor.
    if (::pipe2(address, O_CLOEXEC) != 0) {
        m_failure = "no pipe for the daemon's address";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, address[1], kAddressDescriptor);
    // With --nofork the spawned pid stays the daemon's own, so stop() reaches the right process.
    m_daemon = spawn({kDaemon, std::string("--config-file=") + kConfig, "--nofork", "--nopidfile",
                      "--print-address=" + std::to_string(kAddressDescriptor)},
                     &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(address[1]);
    // The daemon writes one line once it listens; a daemon that fails closes the pipe instead.
    char buffer[512];
    // Reads until the newline, since the address may come in pieces. The end of file that reports
    // a failed daemon can arrive only because this process has closed its own write end above.
    ssize_t got = 0;
    while (m_daemon > 0 && m_address.find('\n') == std::string::npos &&
           (got = ::read(address[0], buffer, sizeof buffer)) > 0) {
        m_address.append(buffer, static_cast<size_t>(got));
    }
    ::close(address[0]);
    // The newline proves that the address is complete; text without it counts as a failure.
    if (m_address.empty() || m_address.back() != '\n') {
        m_failure = "dbus-daemon did not start (is the package dbus installed?)";
        return false;
    }
    m_address.pop_back();
    return true;
}

bool PrivateBus::startMock(const std::string& templateName, std::string_view service, std::string_view what) {
    if (!m_connection) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The mock logs every call on its standard output; tests ask the mock itself what it saw.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t mock =
        spawn({kPython, "-m", "dbusmock", m_bus == DbusConnection::eBus::eSystem ? "--system" : "--session",
               "--template", templateName},
              &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Recorded before the wait, so the destructor stops the mock even if its name never appears.
    if (mock > 0) m_mocks.push_back(mock);
    if (mock <= 0 || !waitForName(service, mock)) {
        m_failure = "python3-dbusmock's " + std::string(what) + " did not come up (is python3-dbusmock installed?)";
        return false;
    }
    return true;
}

bool PrivateBus::waitForName(std::string_view service, pid_t owner) {
    bool owned = false;
    // Subscribing before asking closes the gap: a name taken earlier shows in the query, one taken
    // later in the signal. The callback writes to `owned`, which is declared first and so outlives
    // the match.
    auto match = DbusSignalMatch::subscribe(*m_connection, {kBusService, kBusPath, kBusService, "NameOwnerChanged"},
                                            [&](sd_bus_message* signal) {
                                                const char* name = nullptr;
                                                if (sd_bus_message_read(signal, "s", &name) > 0 && service == name)
                                                    owned = true;
                                            });
    // The name may have come before the subscription.
    DbusConnection::tError error;
    DbusMessagePtr query = m_connection->newMethodCall({kBusService, kBusPath, kBusService, "NameHasOwner"}, error);
    // sd-bus wants a terminated C string, which a string_view does not promise.
    std::string name(service);
    int hasOwner = 0;
    if (query && sd_bus_message_append(query.get(), "s", name.c_str()) >= 0) {
        if (DbusMessagePtr reply = m_connection->call(query.get(), kCallTimeout, error)) {
            sd_bus_message_read(reply.get(), "b", &hasOwner);
        }
    }
    owned = owned || hasOwner;
    const auto deadline = Clock::now() + kStartBound;
    while (match && !owned && !hasExited(owner) && Clock::now() < deadline) {
        // A positive result means a message was handled and more may be queued, so the loop sleeps
        // only once nothing is left.
        if (sd_bus_process(m_connection->handle(), nullptr) > 0) continue;
        sd_bus_wait(m_connection->handle(), std::chrono::microseconds(kNameWaitSlice).count());
    }
    return owned;
}

}  // namespace Orv::UIA
