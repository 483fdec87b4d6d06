#pragma once

#include "gp/time/Clock.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11SelectionAnswer.h"

#include <chrono>
#include <string>
#include <vector>

namespace Orv::UIA::DETAIL {

// Reads a selection (CLIPBOARD, or a drag's XdndSelection) from the program that owns it: asks for a conversion into a
// property of our window, waits a bounded time for the answer, and takes a large answer in INCR
// chunks. The owner is another program, so its answer is outside input: X11SelectionAnswer checks
// it, an owner that goes away or falls silent ends the read, and so does one that keeps it going.
class X11SelectionReader {
public:
    // How long the owner may take to answer the request, and then to send each INCR chunk.
    static constexpr std::chrono::milliseconds kAnswerTimeout{2000};
    static constexpr std::chrono::milliseconds kChunkTimeout{2000};
    // How long a whole read may take, every target asked and every chunk together: the UI thread
    // waits for it. An owner that sends tiny chunks or keeps changing the property without an end
    // is cut off here.
    static constexpr std::chrono::milliseconds kReadTimeout{5000};
    // The most bytes an answer may have, chunks together.
    static constexpr size_t kMaxAnswerSize = 64 * 1024 * 1024;

    enum class eResult {
        eReceived,  // the answer is complete
        eRefused,   // the owner has no such target
        eFailed,    // no owner, a bad answer, an owner gone or silent, or the read took too long
    };

    X11SelectionReader(X11Connection& connection, const X11ClipboardAtoms& atoms, ::Window window);

    // The selection's text as UTF-8: UTF8_STRING asked first, then TEXT, then STRING (Latin-1);
    // empty when the owner has none or answers badly. What is not UTF-8 is left out.
    std::string readText(Atom selection, Time time, ::Window owner);
    // The local files of the selection's text/uri-list; empty as readText is.
    std::vector<std::string> readFileList(Atom selection, Time time, ::Window owner);

private:
    enum class eProperty { eValue, eAbsent, eBad };

    // Asks `owner` for `selection` as `target` (as it stood at `time`) into `answer`, which
    // knows the types asked for; until `deadline` at most.
    eResult read(Atom selection, Time time, ::Window owner, Atom target, X11SelectionAnswer& answer,
                 GP::Clock::TimePoint deadline);
    eResult readConversion(Atom selection, Time time, ::Window owner, Atom target, X11SelectionAnswer& answer,
                           GP::Clock::TimePoint deadline);
    eResult readIncrementally(::Window owner, X11SelectionAnswer& answer, GP::Clock::TimePoint deadline);
    // Takes the transfer property off our window (deleting it).
    eProperty takeProperty(X11SelectionAnswer::tValue& value);
    // Drops property changes of our window left from an earlier read.
    void dropStaleEvents();
    X11SelectionAnswer answerOf(std::vector<Atom> types) const;

    X11Connection& m_connection;
    const X11ClipboardAtoms& m_atoms;
    ::Window m_window;
};

}  // namespace Orv::UIA::DETAIL
