#pragma once

#include "gp/time/Clock.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"

#include <chrono>
#include <initializer_list>
#include <string>

namespace Orv::UIA::DETAIL {

// Reads the CLIPBOARD selection from the program that owns it: asks for a conversion into a
// property of our window, waits a bounded time for the answer, and takes a large answer in INCR
// chunks. The owner is another program, so its answer is outside input: it is checked for its
// type, its format and its size, and an owner that goes away or falls silent ends the read.
class X11SelectionReader {
public:
    // How long the owner may take to answer the request, and then to send each INCR chunk.
    static constexpr std::chrono::milliseconds kAnswerTimeout{2000};
    static constexpr std::chrono::milliseconds kChunkTimeout{2000};
    // The most bytes an answer may have, chunks together.
    static constexpr size_t kMaxAnswerSize = 64 * 1024 * 1024;

    enum class eResult {
        eReceived,  // the answer is in `bytes`, of the type in `type`
        eRefused,   // the owner has no such target
        eFailed,    // no owner, a bad answer, an owner gone or silent, or too much data
    };

    struct tAnswer {
        Atom type = None;
        std::string bytes;
    };

    X11SelectionReader(X11Connection& connection, const X11ClipboardAtoms& atoms, ::Window window);

    // Asks `owner` for the selection as `target` and accepts an answer of one of `types` in 8-bit
    // items.
    eResult read(::Window owner, Atom target, std::initializer_list<Atom> types, tAnswer& answer);

private:
    enum class eProperty { eValue, eAbsent, eBad };

    eResult readConversion(::Window owner, Atom target, std::initializer_list<Atom> types, tAnswer& answer);
    eResult readIncrementally(::Window owner, std::initializer_list<Atom> types, tAnswer& answer);
    // Takes the transfer property off our window (deleting it) into `type`, `format` and `bytes`.
    eProperty takeProperty(Atom& type, int& format, std::string& bytes);
    // Drops property changes of our window left from an earlier read.
    void dropStaleEvents();

    X11Connection& m_connection;
    const X11ClipboardAtoms& m_atoms;
    ::Window m_window;
};

}  // namespace Orv::UIA::DETAIL
