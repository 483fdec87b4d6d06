#include "uia/platform/linux/SleepInhibitorLogind.h"

#include "gp/common/Trace.h"
#include "uia/UiaPlatform.h"
#include "uia/platform/linux/DbusConnection.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Orv::UIA {

namespace {

// Descriptors 0 to 2 stay the standard streams even when one of them was closed.
constexpr int kFirstFreeDescriptor = 3;

void traceWithoutLock(const SleepInhibitor::tReason& reason, const std::string& cause) {
    GP::trace(SleepInhibitorLogind::kTraceChannel,
              "the machine may sleep or shut down during \"" + reason.why + "\"; no logind lock: " + cause);
}

bool isPermissionRefusal(const DbusConnection::tError& error) {
    return error.is(SleepInhibitorLogind::kAccessDenied) ||
           error.is(SleepInhibitorLogind::kInteractiveAuthorizationRequired);
}

// One Inhibit call: the lock's descriptor, or an empty one with `error`.
GP::UniqueFd inhibit(DbusConnection& bus, std::string_view what, const SleepInhibitor::tReason& reason,
                     DbusConnection::tError& error) {
    using Self = SleepInhibitorLogind;
    DbusMessagePtr message = bus.newMethodCall({Self::kService, Self::kPath, Self::kManager, Self::kInhibit}, error);
    if (!message) return {};
    std::string whatText(what), mode(Self::kModeBlock);
    int appended = sd_bus_message_append(message.get(), "ssss", whatText.c_str(), reason.who.c_str(),
                                         reason.why.c_str(), mode.c_str());
    if (appended < 0) {
        error = {"", std::string("cannot build the Inhibit call (") + std::strerror(-appended) + ")"};
        return {};
    }
    DbusMessagePtr reply = bus.call(message.get(), Self::kCallTimeout, error);
    if (!reply) return {};
    int descriptor = -1;
    if (sd_bus_message_read(reply.get(), "h", &descriptor) <= 0) {
        error = {"", "logind's answer to Inhibit carries no descriptor"};
        return {};
    }
    // The reply owns its descriptor. The lock keeps a copy that no child process inherits: a child
    // (a browser opened for help) would otherwise hold the lock after the update has ended.
    GP::UniqueFd lock(::fcntl(descriptor, F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
    if (!lock) error = {"", std::string("cannot keep logind's descriptor (") + std::strerror(errno) + ")"};
    return lock;
}

}  // namespace

std::unique_ptr<SleepInhibitor> Platform::acquireSleepInhibitor(const SleepInhibitor::tReason& reason) {
    DbusConnection::tError error;
    std::unique_ptr<DbusConnection> systemBus = DbusConnection::open(DbusConnection::eBus::eSystem, error);
    if (!systemBus) {
        traceWithoutLock(reason, error.text());
        return nullptr;
    }
    // The lock lives on in its descriptor; the connection is not needed after the call.
    return SleepInhibitorLogind::acquire(*systemBus, reason);
}

std::unique_ptr<SleepInhibitorLogind> SleepInhibitorLogind::acquire(DbusConnection& systemBus, const tReason& reason) {
    DbusConnection::tError error;
    if (GP::UniqueFd lock = inhibit(systemBus, kWhatWithLidSwitch, reason, error)) {
        return std::make_unique<SleepInhibitorLogind>(std::move(lock), true);
    }
    if (!isPermissionRefusal(error)) {
        traceWithoutLock(reason, error.text());
        return nullptr;
    }
    GP::trace(kTraceChannel,
              "closing the lid may still suspend the machine: logind does not let this user block "
              "the lid switch (" +
                  error.text() + ")");
    if (GP::UniqueFd lock = inhibit(systemBus, kWhatWithoutLidSwitch, reason, error)) {
        return std::make_unique<SleepInhibitorLogind>(std::move(lock), false);
    }
    traceWithoutLock(reason, error.text());
    return nullptr;
}

}  // namespace Orv::UIA
