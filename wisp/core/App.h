#pragma once

#include "uia/app/Application.h"

namespace Orv::Wisp {

// The application class of programs built on the widget library; the program's own application
// derives from it.
class App : public UIA::Application {};

}  // namespace Orv::Wisp
