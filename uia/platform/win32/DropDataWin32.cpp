/*
 * Reads text and file paths out of a foreign OLE data object, holding one reference to it from
 * construction to destruction. Both readers fetch one format as a block of bytes through read()
 * and leave the decoding to ClipboardBlocksWin32; offers() asks about the same format description
 * without fetching anything.
 */
#include "uia/platform/win32/DropDataWin32.h"

#include "uia/platform/win32/ClipboardBlocksWin32.h"

namespace Orv::UIA::DETAIL {

namespace {

// The medium GetData filled, given back at the end.
class MediumScope {
public:
    MediumScope() = default;
    ~MediumScope() {
        if (filled) ::ReleaseStgMedium(&medium);
    }
    MediumScope(const MediumScope&) = delete;
    MediumScope& operator=(const MediumScope&) = delete;

    STGMEDIUM medium{};
    bool filled = false;
};

}  // namespace

DropDataWin32::DropDataWin32(IDataObject& object) : m_object(&object) { m_object->AddRef(); }

DropDataWin32::~DropDataWin32() { m_object->Release(); }

bool DropDataWin32::offers(UINT format) const {
    FORMATETC wanted = ClipboardBlocksWin32::wholeBlockFormat(format);
    return m_object->QueryGetData(&wanted) == S_OK;
}

std::optional<std::vector<uint8_t>> DropDataWin32::read(UINT format) {
    FORMATETC wanted = ClipboardBlocksWin32::wholeBlockFormat(format);
    MediumScope scope;
    // The flag is set only on S_OK, so the scope does not release a medium that GetData failed to
    // fill.
    scope.filled = m_object->GetData(&wanted, &scope.medium) == S_OK;
    // hGlobal is one member of a union, so it means nothing for another kind of medium; the scope
    // still releases such a medium on this return.
    if (!scope.filled || scope.medium.tymed != TYMED_HGLOBAL) return std::nullopt;
    return ClipboardBlocksWin32::copyOf(scope.medium.hGlobal);
}

std::string DropDataWin32::text() {
    std::optional<std::vector<uint8_t>> block = read(CF_UNICODETEXT);
    return block ? ClipboardBlocksWin32::textOf(*block) : std::string();
}

std::vector<std::string> DropDataWin32::fileList() {
    std::optional<std::vector<uint8_t>> block = read(CF_HDROP);
    return block ? ClipboardBlocksWin32::filesOf(*block) : std::vector<std::string>();
}

}  // namespace Orv::UIA::DETAIL
