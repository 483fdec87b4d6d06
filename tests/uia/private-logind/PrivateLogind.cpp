/*
 * Puts a mock logind on a private system bus and talks to it over the test's own connection. The
 * constructor picks the template; the other methods are D-Bus calls to the mock, so they need a
 * bus that came up, which failure() tells.
 */
#include "PrivateLogind.h"

#include "uia/platform/linux/SleepInhibitorLogind.h"

namespace Orv::UIA {

namespace {

using Clock = std::chrono::steady_clock;
using Self = SleepInhibitorLogind;

constexpr const char* kRefusingTemplate = LUMO_PRIVATE_LOGIND_DIR "/logind_refusing_lid_switch.py";
constexpr const char* kTemplate = "logind";
constexpr std::string_view kMockInterface = "org.freedesktop.DBus.Mock";
constexpr auto kCallTimeout = PrivateBus::kCallTimeout;

}  // namespace

PrivateLogind::PrivateLogind(eLogind logind) {
    // eNone leaves a running bus on which nobody answers as logind.
    if (logind == eLogind::eNone || !m_bus.failure().empty()) return;
    m_bus.startMock(logind == eLogind::eRefusingLidSwitch ? kRefusingTemplate : kTemplate, Self::kService, "logind");
}

std::vector<PrivateLogind::tInhibitor> PrivateLogind::inhibitors() {
    std::vector<tInhibitor> found;
    DbusConnection::tError error;
    DbusMessagePtr call = bus().newMethodCall({Self::kService, Self::kPath, Self::kManager, "ListInhibitors"}, error);
    DbusMessagePtr reply = call ? bus().call(call.get(), kCallTimeout, error) : nullptr;
    // A failed call also gives an empty list, so the caller cannot tell it from logind holding no
    // locks.
    if (!reply || sd_bus_message_enter_container(reply.get(), 'a', "(ssssuu)") <= 0) return found;
    const char *what, *who, *why, *mode;
    uint32_t uid, pid;
    while (sd_bus_message_read(reply.get(), "(ssssuu)", &what, &who, &why, &mode, &uid, &pid) > 0) {
        // The strings read belong to the reply; tInhibitor copies them before it is released.
        found.push_back({what, who, why, mode});
    }
    return found;
}

bool PrivateLogind::waitForInhibitors(const std::function<bool(const std::vector<tInhibitor>&)>& condition) {
    const auto deadline = Clock::now() + kStartBound;
    // The deadline is checked between calls, each bounded by kCallTimeout.
    while (Clock::now() < deadline) {
        if (condition(inhibitors())) return true;
    }
    return false;
}

bool PrivateLogind::emitManagerSignal(const std::string& member, bool argument) {
    DbusConnection::tError error;
    DbusMessagePtr call = bus().newMethodCall({Self::kService, Self::kPath, kMockInterface, "EmitSignal"}, error);
    if (!call) return false;
    std::string interface(Self::kManager);
    // sd-bus reads a "b" argument as an int.
    int value = argument;
    // Interface, signal name and signature, then an array of one variant that holds the boolean.
    if (sd_bus_message_append(call.get(), "sssav", interface.c_str(), member.c_str(), "b", 1, "b", value) < 0) {
        return false;
    }
    return bus().call(call.get(), kCallTimeout, error) != nullptr;
}

}  // namespace Orv::UIA
