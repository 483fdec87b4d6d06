#pragma once

#include <string>
#include <string_view>

namespace Orv {

// Text that a device supplies (manufacturer, product, serial number) is data, never terminal
// commands: an escape sequence in a serial number could retitle or clear the terminal, or print a
// fake line. These show the control characters (C0, DEL and C1) of UTF-8 text as visible escapes.
namespace ControlCharacters {

// For a terminal: "\x1b" for a C0 character or DEL, "\u009b" for a C1 character, "\xNN" for a byte
// that is not part of a valid UTF-8 sequence; every other character unchanged.
std::string escapedForTerminal(std::string_view text);

// The text as a JSON string, quotes included: the characters JSON requires escaped, C0 controls
// as "\u00NN" (or their short forms), DEL and C1 controls as "\u00NN" too, and a byte that is not
// valid UTF-8 as U+FFFD, so the line stays valid JSON.
std::string quotedForJson(std::string_view text);

}  // namespace ControlCharacters

}  // namespace Orv
