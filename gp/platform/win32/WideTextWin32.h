#pragma once

#include <string>
#include <string_view>

namespace Orv::GP {

// The system's wide (UTF-16) text from the program's UTF-8 text; broken sequences become U+FFFD,
// as the system converts them.
std::wstring wideFromUtf8(std::string_view text);

}  // namespace Orv::GP
