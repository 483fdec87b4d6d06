#pragma once

#include "gp/common/CrashFilter.h"
#include "gp/notify/DeviceChangeMonitor.h"
#include "gp/notify/VolumeList.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::GP {

// What a port of the foundation defines, in its folder gp/platform/<name>/ (posix and linux on
// Linux, win32 on Windows), one file per group below. Everything else in the foundation is the same
// on every platform and reaches the system only through these functions; the portable classes named
// in the headings (DebuggerPresence, SystemEventLog, ...) forward to them.

// ---- Trace output (Trace, CrashFilter) ----------------------------------------------------------

// Writes `text` whole to the program's diagnostic output: the standard error stream, and on Windows
// the debugger's output as well. Goes on after partial writes and stops silently where the stream
// refuses more. No allocation and no locks of its own: the crash filter writes through it too.
void writeTraceOutput(std::string_view text);

// ---- Debugger (DebuggerPresence) ----------------------------------------------------------------

// Whether a debugger is attached to this process now (a tracer on Linux).
bool isDebuggerAttached();

// ---- System event log (SystemEventLog) ----------------------------------------------------------

// Registers this program as a source of the system's event log under `name` (syslog's identity on
// Linux, an event source on Windows), replacing an earlier registration; false when the log refused.
bool registerEventLogSource(const std::string& name);
// Whether a source is registered.
bool hasEventLogSource();
// Writes one error entry with the event id and the text (UTF-8); false without a source or when the
// log refused it.
bool reportEventLogError(uint32_t eventId, const std::string& text);

// ---- Crash filter (CrashFilter) ----------------------------------------------------------------

// Puts the platform's crash handler in place (fatal signals on Linux; the unhandled-exception filter
// and SIGABRT, where abort() and std::terminate end, on Windows); a second call keeps the first
// installation. For each crash the handler calls
// CrashFilter::filter and then always hands the crash on to the handler that was in place before,
// or to the system's default. Called by CrashFilter::arm; false when the system refused.
bool installCrashHandler();
// Puts back what installCrashHandler replaced. Called by CrashFilter::disarm.
void removeCrashHandler();
// Writes one report of the crash to the file at `path` (UTF-8), replacing it: a text report with a
// backtrace on Linux, a minidump on Windows; `full` adds the process's memory (its map on Linux,
// its contents on Windows). `message` is the text the user is shown, kept in the report. True when
// the report was written. Runs inside the crash: fixed buffers, no locks.
bool writeCrashReport(const char* path, const tCrash& crash, bool full, const char* message);
// Shows the crash message as "caption: text" on the trace output; on Windows, when the program has
// no standard error stream, in a system-modal error box instead. Runs inside the crash.
void showCrashMessage(const char* caption, const char* text);

// ---- Precise timers (PreciseTimers) -------------------------------------------------------------

// Makes the calling thread's timed waits wake as close to their deadline as the system allows, until
// the thread ends (Linux: the smallest timer slack; Windows: the finest timer period, given back when
// the thread ends). Calling it again is harmless. False when the system refused.
bool enablePreciseTimersForCurrentThread();

// ---- Drives and device changes (MountedDrives, DeviceNotifications) -----------------------------

// The drives mounted now with their types: "C:" for a drive letter, the folder for a volume mounted
// in a folder (a mount point on Linux), in the system's order.
std::vector<VolumeList::tDrive> listMountedDrives();

// The source of the system's device-change broadcasts, not yet started (DeviceChangeMonitor's
// contract): device interfaces that arrive and leave (USB devices and their DFU and HID interfaces
// on Linux, every interface class on Windows) and volumes that come and go, turned into
// DeviceChangeMessages for the sink on a thread of its own. Null where the platform has none.
std::unique_ptr<DeviceChangeMonitor> createSystemDeviceChangeMonitor(DeviceChangeMonitor::Sink sink);

// ---- Files (FileStorage, UserFolders) ------------------------------------------------------------

// Opens a file with a C library open mode ("rb", "wb", ...) so that it is never inherited: a program
// that another one starts does not get our open files. Null when it cannot be opened (errno says
// why).
std::FILE* openUninheritedFile(const std::filesystem::path& path, std::string_view mode);

// An exclusive lock on the whole of an open file, held by that open file: another open file of the
// same file cannot take it, in this process or another, and it dies with the file, also when the
// process ends. With `wait` false, fails at once while another open file holds it. On Linux the
// lock is advisory (flock); on Windows it is a byte-range lock, which also keeps other open files
// from reading or writing the file while it is held. Returns whether the lock is held.
bool lockFileExclusively(std::FILE* file, bool wait);
// Gives up the lock that lockFileExclusively took; false when none was held.
bool unlockFile(std::FILE* file);

// The folder where this user's data for programs lives: $XDG_DATA_HOME, else ~/.local/share on
// Linux; the local application data folder (%LOCALAPPDATA%) on Windows. Nothing when it cannot be
// told (no home folder).
std::optional<std::filesystem::path> userDataFolder();

// The folder for this user's cached, rebuildable files: $XDG_CACHE_HOME, else ~/.cache on Linux; on
// Windows, which has no known folder for caches, the folder "cache" inside the local application
// data folder (%LOCALAPPDATA%\cache, where cross-platform toolkits keep caches). Programs make
// their own folder inside it. Nothing when it cannot be told.
std::optional<std::filesystem::path> userCacheFolder();

// ---- Process memory (ProcessMemory) -------------------------------------------------------------

// The memory this process holds in physical pages right now (its resident set on Linux, its working
// set on Windows), in bytes; nothing where the system does not say.
std::optional<uint64_t> residentSetBytes();

}  // namespace Orv::GP
