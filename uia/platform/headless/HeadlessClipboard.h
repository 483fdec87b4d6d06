#pragma once

#include "uia/clipboard/Clipboard.h"
#include "uia/clipboard/ClipboardContent.h"

namespace Orv::UIA::DETAIL {

// The clipboard without a display: it holds what the process put up, and the process is the
// only program that uses it.
class HeadlessClipboard : public Clipboard {
public:
    bool putText(std::string_view text) override;
    std::string getText() override { return m_content.utf8Text(); }
    bool putFileList(const std::vector<std::string>& paths) override;
    std::vector<std::string> getFileList() override { return m_content.filePaths(); }
    bool ownsClipboard() override { return m_content.hasText() || m_content.hasFileList(); }

private:
    ClipboardContent m_content;
};

}  // namespace Orv::UIA::DETAIL
