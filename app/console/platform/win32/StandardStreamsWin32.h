#pragma once

#include <windows.h>

#include <array>
#include <cstdio>

namespace Orv {

// The three standard streams of a Windows program, each seen at once as Windows' standard handle,
// the C runtime's descriptor and stream, and the C++ stream on it. A GUI program starts with
// handles that lead nowhere unless whoever started it handed it some (a redirection, a pipe).
class StandardStreamsWin32 {
public:
    enum eStream { eInput, eOutput, eError, eCount };

    // Whether a handle leads somewhere: a file, a pipe, a console or another character device.
    static bool leadsSomewhere(HANDLE handle);

    // Which of the three lead nowhere now.
    static std::array<bool, eCount> leadingNowhere();

    // Opens one stream on the console this process is attached to ("CONIN$" or "CONOUT$"): the C
    // stream keeps its FILE object, so the C++ stream on it follows, and Windows' standard handle
    // names the same console handle. False when the console cannot be opened.
    static bool openOnConsole(eStream stream);
};

}  // namespace Orv
