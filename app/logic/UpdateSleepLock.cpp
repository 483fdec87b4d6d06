/*
 * Requests the sleep lock with the fixed texts, copied into strings it owns.
 */
#include "app/logic/UpdateSleepLock.h"

#include <string>

namespace Orv::UpdateSleepLock {

std::unique_ptr<UIA::SleepInhibitor> acquire() {
    return UIA::SleepInhibitor::acquire({std::string(kWho), std::string(kWhy)});
}

}  // namespace Orv::UpdateSleepLock
