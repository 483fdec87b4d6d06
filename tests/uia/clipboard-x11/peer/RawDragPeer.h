#pragma once

#include <string_view>

namespace Orv::UIA::Testing {

// A drag source written with raw Xlib, as another program would be: it drags onto `target` at the
// root position (x, y) through XDND 5 and serves XdndSelection. Behaviours: "text" (UTF8_STRING),
// "files" (four types, so listed in XdndTypeList, with a text/uri-list naming one local file
// among lines that name none), "bad-answer" (answers every conversion with a type not asked for),
// "vanish" (ends after its first position, without leaving). Prints "status accepted=N" and
// "finished accepted=N". Returns the exit status (failure when the target did not answer in time).
int runRawDragSource(std::string_view behaviour, unsigned long target, int x, int y);

// A drop target written with raw Xlib: a window at the root position (x, y) that takes every drag
// as a copy. Prints "ready" once shown, "hovered" after its first status answer, and
// "dropped: TEXT" with the UTF8_STRING it read at the drop, then ends.
int runRawDropTarget(int x, int y);

}  // namespace Orv::UIA::Testing
