#pragma once

#include "gp/platform/posix/UniqueFd.h"
#include "uia/platform/linux/LogindManager.h"
#include "uia/power/SleepInhibitor.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace Orv::UIA {

class DbusConnection;

// The lock as logind's inhibitor: the descriptor Inhibit returns, held open while the object
// lives. logind drops the inhibitor when the last copy of that descriptor closes.
class SleepInhibitorLogind final : public SleepInhibitor {
public:
    static constexpr std::string_view kService = LogindManager::kService;
    static constexpr std::string_view kPath = LogindManager::kPath;
    static constexpr std::string_view kManager = LogindManager::kInterface;
    static constexpr std::string_view kInhibit = "Inhibit";
    // The lid switch ignores the sleep lock by default: without its own lock a closed lid suspends.
    static constexpr std::string_view kWhatWithLidSwitch = "sleep:shutdown:handle-lid-switch";
    static constexpr std::string_view kWhatWithoutLidSwitch = "sleep:shutdown";
    static constexpr std::string_view kModeBlock = "block";
    static constexpr std::string_view kTraceChannel = LogindManager::kTraceChannel;
    // logind's answers when polkit does not let this user block the lid switch.
    static constexpr std::string_view kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";
    static constexpr std::string_view kInteractiveAuthorizationRequired =
        "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired";
    // Bound of each call: logind answers at once; a hung one must not hold up the update.
    static constexpr std::chrono::milliseconds kCallTimeout{2000};

    // Takes the lock over `systemBus`; nullptr (and one trace line) when logind is absent or
    // refuses even the lock without the lid switch.
    static std::unique_ptr<SleepInhibitorLogind> acquire(DbusConnection& systemBus, const tReason& reason);

    SleepInhibitorLogind(GP::UniqueFd lock, bool blocksLidSwitch)
        : m_lock(std::move(lock)), m_blocksLidSwitch(blocksLidSwitch) {}

    bool blocksLidSwitch() const override { return m_blocksLidSwitch; }

private:
    GP::UniqueFd m_lock;
    bool m_blocksLidSwitch;
};

}  // namespace Orv::UIA
