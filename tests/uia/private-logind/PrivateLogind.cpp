#include "PrivateLogind.h"

#include "uia/platform/linux/DbusSignalMatch.h"
#include "uia/platform/linux/SleepInhibitorLogind.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

extern char** environ;

namespace Orv::UIA {

namespace {

using Clock = std::chrono::steady_clock;
using Self = SleepInhibitorLogind;

constexpr const char* kAddressVariable = "DBUS_SYSTEM_BUS_ADDRESS";
constexpr const char* kDaemon = "dbus-daemon";
// Debian's interpreter, where python3-dbusmock is installed (another python3 may come first on PATH).
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kConfig = LUMO_PRIVATE_LOGIND_DIR "/private-system-bus.conf";
constexpr const char* kRefusingTemplate = LUMO_PRIVATE_LOGIND_DIR "/logind_refusing_lid_switch.py";
constexpr const char* kTemplate = "logind";
constexpr int kAddressDescriptor = 3;  // where the daemon prints its address
constexpr std::string_view kBusService = "org.freedesktop.DBus";
constexpr std::string_view kBusPath = "/org/freedesktop/DBus";
constexpr std::string_view kMockInterface = "org.freedesktop.DBus.Mock";
constexpr std::chrono::milliseconds kCallTimeout{5000};

pid_t spawn(const std::vector<std::string>& arguments, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

void stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

bool hasExited(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; }

}  // namespace

PrivateLogind::PrivateLogind(eLogind logind) {
    if (const char* previous = std::getenv(kAddressVariable)) m_previousAddress = previous;
    if (!startDaemon()) return;
    ::setenv(kAddressVariable, m_address.c_str(), 1);
    DbusConnection::tError error;
    m_bus = DbusConnection::open(DbusConnection::eBus::eSystem, error);
    if (!m_bus) {
        m_failure = "cannot connect to the private bus: " + error.text();
        return;
    }
    if (logind != eLogind::eNone) startMock(logind);
}

PrivateLogind::~PrivateLogind() {
    m_bus.reset();
    stop(m_mock);
    stop(m_daemon);
    if (m_previousAddress) {
        ::setenv(kAddressVariable, m_previousAddress->c_str(), 1);
    } else {
        ::unsetenv(kAddressVariable);
    }
}

bool PrivateLogind::startDaemon() {
    int address[2];
    if (::pipe2(address, O_CLOEXEC) != 0) {
        m_failure = "no pipe for the daemon's address";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, address[1], kAddressDescriptor);
    m_daemon = spawn({kDaemon, std::string("--config-file=") + kConfig, "--nofork", "--nopidfile",
                      "--print-address=" + std::to_string(kAddressDescriptor)},
                     &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(address[1]);
    // The daemon writes one line once it listens; a daemon that fails closes the pipe instead.
    char buffer[512];
    ssize_t got = 0;
    while (m_daemon > 0 && m_address.find('\n') == std::string::npos &&
           (got = ::read(address[0], buffer, sizeof buffer)) > 0) {
        m_address.append(buffer, static_cast<size_t>(got));
    }
    ::close(address[0]);
    if (m_address.empty() || m_address.back() != '\n') {
        m_failure = "dbus-daemon did not start (is the package dbus installed?)";
        return false;
    }
    m_address.pop_back();
    return true;
}

bool PrivateLogind::startMock(eLogind logind) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The mock logs every call on its standard output; the test reads the calls from logind itself.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    m_mock = spawn({kPython, "-m", "dbusmock", "--system", "--template",
                    logind == eLogind::eRefusingLidSwitch ? kRefusingTemplate : kTemplate},
                   &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (m_mock <= 0) {
        m_failure = "cannot start python3-dbusmock";
        return false;
    }
    return waitForLogindName();
}

bool PrivateLogind::waitForLogindName() {
    bool owned = false;
    auto match = DbusSignalMatch::subscribe(
        *m_bus, {kBusService, kBusPath, kBusService, "NameOwnerChanged"}, [&](sd_bus_message* signal) {
            const char* name = nullptr;
            if (sd_bus_message_read(signal, "s", &name) > 0 && Self::kService == name) owned = true;
        });
    // The name may have come before the subscription.
    DbusConnection::tError error;
    DbusMessagePtr query = m_bus->newMethodCall({kBusService, kBusPath, kBusService, "NameHasOwner"}, error);
    std::string service(Self::kService);
    int hasOwner = 0;
    if (query && sd_bus_message_append(query.get(), "s", service.c_str()) >= 0) {
        if (DbusMessagePtr reply = m_bus->call(query.get(), kCallTimeout, error)) {
            sd_bus_message_read(reply.get(), "b", &hasOwner);
        }
    }
    owned = owned || hasOwner;
    const auto deadline = Clock::now() + kStartBound;
    while (match && !owned && !hasExited(m_mock) && Clock::now() < deadline) {
        if (sd_bus_process(m_bus->handle(), nullptr) > 0) continue;
        sd_bus_wait(m_bus->handle(), std::chrono::microseconds(std::chrono::milliseconds(100)).count());
    }
    if (!owned) m_failure = "python3-dbusmock's logind did not come up (is python3-dbusmock installed?)";
    return owned;
}

std::vector<PrivateLogind::tInhibitor> PrivateLogind::inhibitors() {
    std::vector<tInhibitor> found;
    DbusConnection::tError error;
    DbusMessagePtr call = m_bus->newMethodCall({Self::kService, Self::kPath, Self::kManager, "ListInhibitors"}, error);
    DbusMessagePtr reply = call ? m_bus->call(call.get(), kCallTimeout, error) : nullptr;
    if (!reply || sd_bus_message_enter_container(reply.get(), 'a', "(ssssuu)") <= 0) return found;
    const char *what, *who, *why, *mode;
    uint32_t uid, pid;
    while (sd_bus_message_read(reply.get(), "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0) {
        found.push_back({what, who, why, mode});
    }
    return found;
}

bool PrivateLogind::waitForInhibitors(const std::function<bool(const std::vector<tInhibitor>&)>& condition) {
    const auto deadline = Clock::now() + kStartBound;
    while (Clock::now() < deadline) {
        if (condition(inhibitors())) return true;
    }
    return false;
}

bool PrivateLogind::emitManagerSignal(const std::string& member, bool argument) {
    DbusConnection::tError error;
    DbusMessagePtr call = m_bus->newMethodCall({Self::kService, Self::kPath, kMockInterface, "EmitSignal"}, error);
    if (!call) return false;
    std::string interface(Self::kManager);
    int value = argument;
    if (sd_bus_message_append(call.get(), "sssav", interface.c_str(), member.c_str(), "b", 1, "b", value) < 0) {
        return false;
    }
    return m_bus->call(call.get(), kCallTimeout, error) != nullptr;
}

}  // namespace Orv::UIA
