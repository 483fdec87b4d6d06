/*
 * Replaces the in-memory clipboard content with new text or a file list; a list that yields no
 * content returns false and keeps the old content.
 */
#include "uia/platform/headless/HeadlessClipboard.h"

namespace Orv::UIA::DETAIL {

bool HeadlessClipboard::putText(std::string_view text) {
    m_content = ClipboardContent::withText(text);
    return true;
}

bool HeadlessClipboard::putFileList(const std::vector<std::string>& paths) {
    std::optional<ClipboardContent> content = ClipboardContent::withFileList(paths);
    if (!content) return false;
    m_content = std::move(*content);
    return true;
}

}  // namespace Orv::UIA::DETAIL
