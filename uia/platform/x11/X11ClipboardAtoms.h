#pragma once

#include <X11/Xlib.h>

namespace Orv::UIA::DETAIL {

// The atoms the clipboard speaks in: the selection, the targets it answers and reads, and the
// property of our own window that conversions are delivered to.
struct X11ClipboardAtoms {
    Atom clipboard;
    Atom targets;
    Atom timestamp;
    Atom multiple;
    Atom incr;
    Atom text;
    Atom utf8String;
    Atom string;
    Atom uriList;
    Atom privateTarget;
    Atom atom;
    Atom integer;
    Atom transferProperty;

    static X11ClipboardAtoms intern(Display* display);
};

}  // namespace Orv::UIA::DETAIL
