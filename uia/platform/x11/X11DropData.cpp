/*
 * Answers a drop handler's questions about dragged data: the has-methods only search the offered
 * types, while the readers fetch from the selection's owner on first use and keep what they got.
 */
#include "uia/platform/x11/X11DropData.h"

#include <algorithm>

namespace Orv::UIA::DETAIL {

X11DropData::X11DropData(X11Connection& connection, const X11ClipboardAtoms& atoms, X11SelectionReader& reader,
                         Atom selection, std::vector<Atom> types)
    : m_connection(connection), m_atoms(atoms), m_reader(reader), m_selection(selection), m_types(std::move(types)) {}

bool X11DropData::offers(Atom type) const { return std::find(m_types.begin(), m_types.end(), type) != m_types.end(); }

::Window X11DropData::owner() const { return XGetSelectionOwner(m_connection.display(), m_selection); }

bool X11DropData::hasText() const {
    return offers(m_atoms.utf8String) || offers(m_atoms.text) || offers(m_atoms.string);
}

std::string X11DropData::text() {
    // An empty result is kept too, so a drag without text or without a selection owner is tried
    // only once, and a later setTime does not cause a second read.
    if (!m_text) {
        const ::Window from = hasText() ? owner() : None;
        m_text = from != None ? m_reader.readText(m_selection, m_time, from) : std::string();
    }
    return *m_text;
}

bool X11DropData::hasFileList() const { return offers(m_atoms.uriList); }

std::vector<std::string> X11DropData::fileList() {
    if (!m_files) {
        const ::Window from = hasFileList() ? owner() : None;
        m_files = from != None ? m_reader.readFileList(m_selection, m_time, from) : std::vector<std::string>();
    }
    return *m_files;
}

}  // namespace Orv::UIA::DETAIL
