/*
 * Resolves the atoms the clipboard code needs into one struct, combining fixed names, target names
 * from ClipBoardFormatHandle and the atoms predefined by X11.
 */
#include "uia/platform/x11/X11ClipboardAtoms.h"

#include "uia/clipboard/ClipBoardFormatHandle.h"

#include <X11/Xatom.h>

#include <array>
#include <string>

namespace Orv::UIA::DETAIL {

namespace {

constexpr const char* kTransferPropertyName = "LUMO_SELECTION_TRANSFER";

}  // namespace

X11ClipboardAtoms X11ClipboardAtoms::intern(Display* display) {
    // These strings must outlive the XInternAtoms call, because the name table holds only their
    // c_str() pointers.
    const std::string fileListTarget(ClipBoardFormatHandle::kFileListTarget);
    const std::string unicodeTextTarget(ClipBoardFormatHandle::kUnicodeTextTarget);
    const std::string privateTarget = ClipBoardFormatHandle::privateFormat().selectionTarget();
    // The order here fixes the indices read below: the private target is the ninth name and so
    // comes back as atoms[8]. A new name needs its place in both lists and a larger array size.
    std::array<const char*, 9> names = {"CLIPBOARD",
                                        "TARGETS",
                                        "TIMESTAMP",
                                        "MULTIPLE",
                                        "INCR",
                                        "TEXT",
                                        unicodeTextTarget.c_str(),
                                        fileListTarget.c_str(),
                                        privateTarget.c_str()};
    std::array<Atom, names.size()> atoms{};
    // One call fetches the whole table instead of a round trip per name. False creates names the
    // server does not know yet.
    XInternAtoms(display, const_cast<char**>(names.data()), static_cast<int>(names.size()), False, atoms.data());
    X11ClipboardAtoms interned{};
    interned.clipboard = atoms[0];
    interned.targets = atoms[1];
    interned.timestamp = atoms[2];
    interned.multiple = atoms[3];
    interned.incr = atoms[4];
    interned.text = atoms[5];
    interned.utf8String = atoms[6];
    interned.uriList = atoms[7];
    interned.privateTarget = atoms[8];
    // Predefined atoms are constants and need no server request.
    interned.string = XA_STRING;
    interned.atom = XA_ATOM;
    interned.integer = XA_INTEGER;
    interned.transferProperty = XInternAtom(display, kTransferPropertyName, False);
    return interned;
}

}  // namespace Orv::UIA::DETAIL
