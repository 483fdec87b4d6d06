#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orv::UIA::DETAIL::X11ResourceText {

// The resource text of RESOURCE_MANAGER, which any client of the display may write, made safe for
// Xlib's resource manager: up to its first zero byte, as Xlib reads it, and without any line whose
// first character after blanks is '#'. Xlib takes such a line as a directive, and follows
// "#include" to any file it names (a FIFO there blocks the caller for good), also when a backslash
// continues the line before into it. Resource lines and comments stay as they are. Nothing when
// the text holds no such line, and is safe as it is.
std::optional<std::string> withoutDirectives(std::string_view resources);

}  // namespace Orv::UIA::DETAIL::X11ResourceText
