#include "uia/platform/linux/SystemSleepWatchLogind.h"

#include "gp/common/Trace.h"
#include "uia/UiaPlatform.h"
#include "uia/app/MessageLoop.h"
#include "uia/platform/linux/LogindManager.h"

#include <string>

namespace Orv::UIA {

namespace {

constexpr std::string_view kBusService = "org.freedesktop.DBus";
constexpr std::string_view kBusPath = "/org/freedesktop/DBus";
constexpr std::string_view kGetNameOwner = "GetNameOwner";

void traceWithoutHooks(const std::string& cause) {
    GP::trace(LogindManager::kQuietTraceChannel, "the program is not told when the machine sleeps: " + cause);
}

// Asks the bus who owns logind's name; false with `error` when nobody does or the bus does not
// answer in time (which also bounds the connection's handshake).
bool logindRuns(DbusConnection& bus, DbusConnection::tError& error) {
    DbusMessagePtr call = bus.newMethodCall({kBusService, kBusPath, kBusService, kGetNameOwner}, error);
    if (!call) return false;
    std::string service(LogindManager::kService);
    if (sd_bus_message_append(call.get(), "s", service.c_str()) < 0) {
        error = {"", "cannot build the GetNameOwner call"};
        return false;
    }
    return bus.call(call.get(), SystemSleepWatchLogind::kCallTimeout, error) != nullptr;
}

}  // namespace

std::unique_ptr<SystemSleepWatch> Platform::startSystemSleepWatch(SystemSleepWatch::tHooks hooks) {
    DbusConnection::tError error;
    std::unique_ptr<DbusConnection> systemBus = DbusConnection::open(DbusConnection::eBus::eSystem, error);
    if (!systemBus) {
        traceWithoutHooks(error.text());
        return nullptr;
    }
    return SystemSleepWatchLogind::watch(std::move(systemBus), std::move(hooks), MessageLoop::current());
}

std::unique_ptr<SystemSleepWatchLogind> SystemSleepWatchLogind::watch(std::unique_ptr<DbusConnection> systemBus,
                                                                      tHooks hooks, MessageLoop& loop) {
    DbusConnection::tError error;
    if (!logindRuns(*systemBus, error)) {
        traceWithoutHooks("logind is not on the system bus (" + error.text() + ")");
        return nullptr;
    }
    std::unique_ptr<SystemSleepWatchLogind> watch(new SystemSleepWatchLogind(std::move(systemBus), std::move(hooks)));
    // The sender named in the match is logind's well-known name: the bus lets through only what
    // its owner sends, so no other program can make ours believe the machine sleeps.
    watch->m_match = DbusSignalMatch::subscribe(
        *watch->m_bus, {LogindManager::kService, LogindManager::kPath, LogindManager::kInterface, kPrepareForSleep},
        [self = watch.get()](sd_bus_message* signal) { self->onPrepareForSleep(signal); });
    if (!watch->m_match) {
        traceWithoutHooks("the system bus refused the subscription to PrepareForSleep");
        return nullptr;
    }
    watch->m_bus->serveFrom(loop);
    return watch;
}

void SystemSleepWatchLogind::onPrepareForSleep(sd_bus_message* signal) {
    int goingToSleep = 0;
    if (sd_bus_message_read(signal, "b", &goingToSleep) <= 0) return;  // not logind's signature
    // logind announces each change once; a repeat would otherwise be told twice.
    if ((goingToSleep != 0) == m_sleeping) return;
    m_sleeping = goingToSleep != 0;
    const std::function<void()>& hook = m_sleeping ? m_hooks.suspending : m_hooks.resumed;
    if (hook) hook();
}

}  // namespace Orv::UIA
