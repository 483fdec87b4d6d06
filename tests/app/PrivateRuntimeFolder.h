#pragma once

// A test program that starts the application is its own running instance: it keeps the
// instance's place in a scope of its own, made before the first instance check and removed at the
// end, so that test programs running side by side never meet, nor meet an updater the user runs.
// `PrivateRuntimeFolder::path` is a folder of the test's own for its files, in UTF-8.
//   POSIX: the folder is the runtime folder ($XDG_RUNTIME_DIR) where the instance socket lives.
//   Windows: a second start finds the running one among the windows of its desktop, so the test's
//   UI thread moves to a desktop of its own, and second starts are made on it
//   (`PrivateRuntimeFolder::desktop`).
#if defined(_WIN32)
#include "tests/app/platform/win32/PrivateRuntimeFolderWin32.h"
#else
#include "tests/app/platform/posix/PrivateRuntimeFolderPosix.h"
#endif
