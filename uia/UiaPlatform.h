#pragma once

#include "uia/dialogs/FileDialog.h"
#include "uia/power/SleepInhibitor.h"
#include "uia/power/SystemSleepWatch.h"
#include "uia/window/WindowSystem.h"

#include <memory>
#include <string>

namespace Orv::UIA {

class LoopWaiter;

// What a port of the UI platform layer defines, in its folder uia/platform/<name>/ (posix, linux
// and x11 on Linux; win32 on Windows; headless everywhere). Portable code reaches the system only
// through these functions and through the classes a window system implements: WindowSystem's
// virtual functions, WindowImplCommon's native* duties, Clipboard and DragDrop.
namespace Platform {

// ---- The message loop -------------------------------------------------------------------------

// The blocking wait under MessageLoop: the sources' waitables, a wake-up any thread may give, and
// the system's own work queued for the UI thread (window messages), which it delivers.
std::unique_ptr<LoopWaiter> createLoopWaiter();

// ---- Windows -----------------------------------------------------------------------------------

// The window system of a kind: the native one when it can run here (a display opens), else null
// for eNative and the headless one for eAutomatic; eHeadless always gives the headless one.
std::unique_ptr<WindowSystem> createWindowSystem(eWindowSystemKind kind);

// ---- Desktop services --------------------------------------------------------------------------

// Hands a web address to the desktop's opener, which shows it in the user's browser. The address is
// one argument, never a command line. True when the opener was started; whether it managed to open
// the address is not known here.
bool openAddress(const std::string& address);

// Keeps the machine awake while the lock lives (SleepInhibitor's contract); null when the system
// offers no such lock or refuses it, with one trace line.
std::unique_ptr<SleepInhibitor> acquireSleepInhibitor(const SleepInhibitor::tReason& reason);

// Tells the hooks, on the UI thread, when the machine goes to sleep and wakes (SystemSleepWatch's
// contract); null when the system does not tell, with one trace line.
std::unique_ptr<SystemSleepWatch> startSystemSleepWatch(SystemSleepWatch::tHooks hooks);

// Shows the system's file dialog beside the message loop (FileDialog's contract).
std::unique_ptr<FileDialog> showFileDialog(const FileDialogRequest& request, FileDialog::Callback callback);

}  // namespace Platform

}  // namespace Orv::UIA
