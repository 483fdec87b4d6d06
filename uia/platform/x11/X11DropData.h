#pragma once

#include "uia/dragdrop/DragData.h"
#include "uia/platform/x11/X11ClipboardAtoms.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11SelectionReader.h"

#include <optional>
#include <vector>

namespace Orv::UIA::DETAIL {

// What another program drags over our window: the types its XdndEnter offered, and the text or
// files read from the drag's selection the first time a handler asks (each read bounded by the
// selection reader's time-outs). It never holds this process's private format: another
// program's block in that format would only carry pointers of no meaning here.
class X11DropData : public DragData {
public:
    X11DropData(X11Connection& connection, const X11ClipboardAtoms& atoms, X11SelectionReader& reader, Atom selection,
                std::vector<Atom> types);

    // The time of the source's last message, which the selection is read as of.
    void setTime(Time time) { m_time = time; }

    bool hasText() const override;
    std::string text() override;
    bool hasFileList() const override;
    std::vector<std::string> fileList() override;
    const InternalClipBoardFormat* internalObject() const override { return nullptr; }

private:
    bool offers(Atom type) const;
    ::Window owner() const;

    X11Connection& m_connection;
    const X11ClipboardAtoms& m_atoms;
    X11SelectionReader& m_reader;
    Atom m_selection;
    std::vector<Atom> m_types;
    Time m_time = CurrentTime;
    std::optional<std::string> m_text;
    std::optional<std::vector<std::string>> m_files;
};

}  // namespace Orv::UIA::DETAIL
