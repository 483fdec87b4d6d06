#pragma once

#include "uia/dragdrop/DragData.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <windows.h>

#include <objidl.h>

namespace Orv::UIA::DETAIL {

// What another program drags onto our window, read from its data object when asked: text from
// CF_UNICODETEXT, files from CF_HDROP, both in global memory and read as ClipboardBlocksWin32
// reads outside data. A format the object refuses or answers wrongly reads as empty; such a drag
// never carries a dragged object, whatever formats it names.
class DropDataWin32 : public DragData {
public:
    explicit DropDataWin32(IDataObject& object);
    ~DropDataWin32() override;
    DropDataWin32(const DropDataWin32&) = delete;
    DropDataWin32& operator=(const DropDataWin32&) = delete;

    bool hasText() const override { return offers(CF_UNICODETEXT); }
    std::string text() override;
    bool hasFileList() const override { return offers(CF_HDROP); }
    std::vector<std::string> fileList() override;
    const InternalClipBoardFormat* internalObject() const override { return nullptr; }

private:
    bool offers(UINT format) const;
    std::optional<std::vector<uint8_t>> read(UINT format);

    IDataObject* m_object;
};

}  // namespace Orv::UIA::DETAIL
