#include "app/console/ParentConsole.h"

namespace Orv {

// A POSIX program inherits its standard streams from the program that started it.
ParentConsole::eResult ParentConsole::attach() { return eResult::eUnchanged; }

}  // namespace Orv
