#pragma once

#include "app/description/AppDescription.h"

#include <memory>

namespace Orv {

class LumoUpdaterUpgradeLogic;

// This program's description: its names, About texts and help addresses, with every operation
// bound to `logic`, which must outlive the description.
std::unique_ptr<AppDescription> makeLumoUpdaterDescription(LumoUpdaterUpgradeLogic& logic);

}  // namespace Orv
