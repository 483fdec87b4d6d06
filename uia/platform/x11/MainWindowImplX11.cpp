/*
 * Marks a main window as a normal window for the window manager, replacing the dialog type and
 * transient hint that WindowImplX11 would set.
 */
#include "uia/platform/x11/MainWindowImplX11.h"

#include "uia/platform/x11/X11WindowSystem.h"

#include <X11/Xatom.h>

namespace Orv::UIA::DETAIL {

void MainWindowImplX11::announceWindowType() {
    const X11Connection::tAtoms& atoms = system().connection().atoms();
    Atom type = atoms.netWmWindowTypeNormal;
    XChangeProperty(display(), xWindow(), atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
}

}  // namespace Orv::UIA::DETAIL
