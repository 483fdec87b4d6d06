#pragma once

#include "uia/clipboard/ClipboardContent.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/dragdrop/DragData.h"

#include <optional>

namespace Orv::UIA {

// What a drag started in this process carries: text or a file list for every target, and
// optionally this process's private format (the dragged object and the source window), which
// only a drop inside the source window receives.
class LocalDragData : public DragData {
public:
    explicit LocalDragData(ClipboardContent content, std::optional<InternalClipBoardFormat> internal = std::nullopt)
        : m_content(std::move(content)), m_internal(internal) {}

    bool hasText() const override { return m_content.hasText(); }
    std::string text() override { return m_content.utf8Text(); }
    bool hasFileList() const override { return m_content.hasFileList(); }
    std::vector<std::string> fileList() override { return m_content.filePaths(); }
    const InternalClipBoardFormat* internalObject() const override { return m_internal ? &*m_internal : nullptr; }

    const ClipboardContent& content() const { return m_content; }

private:
    ClipboardContent m_content;
    std::optional<InternalClipBoardFormat> m_internal;
};

}  // namespace Orv::UIA
