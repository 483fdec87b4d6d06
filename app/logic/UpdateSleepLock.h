#pragma once

#include "uia/power/SleepInhibitor.h"

#include <memory>
#include <string_view>

namespace Orv::UpdateSleepLock {

// Who holds the lock that keeps the machine awake from the start of the download to the end of
// the controller's reboot, and why, as the desktop shows them.
constexpr std::string_view kWho = "Lumo Updater";
constexpr std::string_view kWhy = "Updating the Arden Q32 firmware";

// Sleep, shutdown or a closed lid must not cut off the writing of the controller's flash or its
// reboot. Null when the system offers no lock: the update goes on, and the trace says why.
std::unique_ptr<UIA::SleepInhibitor> acquire();

}  // namespace Orv::UpdateSleepLock
