#pragma once

#include <cstdint>
#include <string_view>

namespace Orv {

// One plain sentence for each update result an error screen can show: what happened to the
// controller and what the person at it can do. Empty for a result that is no error.
std::string_view errorExplanation(int32_t updateResult);

}  // namespace Orv
