#pragma once

namespace Orv {

// The console of the program that started this one, for the console faces (`--console`,
// `--list-devices`, `--help`, `--version`, `--udev-rule`, a bad command line) of a program that the
// system starts without a console of its own: on Windows the program is of the GUI subsystem, so
// that the wizard opens no console window. Such a face joins the console of the program that
// started it (a command prompt, PowerShell) and opens on it the standard streams, C's and C++'s
// alike, that lead nowhere. A stream that already leads somewhere (a pipe, a file, the null
// device: a script, a test, "> file") is kept as it is. POSIX programs are started with their
// standard streams, wherever they lead: nothing to do there.
class ParentConsole {
public:
    enum class eResult {
        eUnchanged,  // the program has its console or its streams already
        eAttached,   // it joined the console of the program that started it
        eNoConsole,  // the program that started it has none: streams that lead nowhere stay so
    };

    // Called once, before the face writes anything.
    static eResult attach();
};

}  // namespace Orv
