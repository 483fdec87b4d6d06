#include "app/logic/UpdateSleepLock.h"

#include "uia/UiaPlatform.h"

#include <string>

namespace Orv::UpdateSleepLock {

std::unique_ptr<UIA::SleepInhibitor> acquire() {
    return UIA::Platform::acquireSleepInhibitor({std::string(kWho), std::string(kWhy)});
}

}  // namespace Orv::UpdateSleepLock
