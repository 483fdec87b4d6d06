#pragma once

#include "uia/platform/linux/DbusConnection.h"
#include "uia/platform/linux/DbusSignalMatch.h"
#include "uia/power/SystemSleepWatch.h"

#include <chrono>
#include <memory>
#include <string_view>

namespace Orv::UIA {

// The watch as logind's PrepareForSleep signal: true before the machine sleeps, false once it has
// woken. Only the signal from logind itself (the owner of its name on the system bus) counts.
class SystemSleepWatchLogind final : public SystemSleepWatch {
public:
    static constexpr std::string_view kPrepareForSleep = "PrepareForSleep";
    // Bound of the question whether logind runs; it answers at once.
    static constexpr std::chrono::milliseconds kCallTimeout{2000};

    // Subscribes on `systemBus` and lets `loop` serve it; nullptr (and one trace line) when logind
    // is not on that bus or the bus refuses the subscription.
    static std::unique_ptr<SystemSleepWatchLogind> watch(std::unique_ptr<DbusConnection> systemBus, tHooks hooks,
                                                         MessageLoop& loop);

private:
    SystemSleepWatchLogind(std::unique_ptr<DbusConnection> systemBus, tHooks hooks)
        : m_bus(std::move(systemBus)), m_hooks(std::move(hooks)) {}
    void onPrepareForSleep(sd_bus_message* signal);

    std::unique_ptr<DbusConnection> m_bus;
    // Goes before the connection it is made on.
    std::unique_ptr<DbusSignalMatch> m_match;
    tHooks m_hooks;
    bool m_sleeping = false;
};

}  // namespace Orv::UIA
