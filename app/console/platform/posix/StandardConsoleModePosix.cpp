#include "app/console/StandardConsoleMode.h"

namespace Orv {

// A terminal takes the program's UTF-8 and a carriage return as it is: nothing to change.
struct StandardConsoleMode::tSaved {};

StandardConsoleMode::StandardConsoleMode() = default;

StandardConsoleMode::~StandardConsoleMode() = default;

}  // namespace Orv
