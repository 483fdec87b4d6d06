#pragma once

#include "uia/clipboard/FileListClipBoardFormat.h"
#include "uia/clipboard/TextClipBoardFormat.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// What this process has put on the clipboard, held in the formats of the clipboard format classes
// (unicode text or a file list), and the forms other programs ask for it in.
class ClipboardContent {
public:
    // Empty content: neither text nor files.
    ClipboardContent() = default;

    static ClipboardContent withText(std::string_view text);
    // Null when a path cannot travel in a file list (see Clipboard::putFileList).
    static std::optional<ClipboardContent> withFileList(const std::vector<std::string>& paths);
    // The local files a text/uri-list body from another program names. A body cut short by the
    // list's bounds gives the whole paths before the cut.
    static ClipboardContent withUriList(std::string_view body);

    bool hasText() const { return m_text.has_value(); }
    bool hasFileList() const { return m_fileList.has_value(); }

    // The text as UTF-8; empty without text.
    std::string utf8Text() const;
    // The text in Latin-1, one byte a character; null without text or when a character is beyond
    // Latin-1.
    std::optional<std::string> latin1Text() const;
    // The paths, UTF-8; empty without a file list.
    std::vector<std::string> filePaths() const;
    // The file list as a text/uri-list body; empty without a file list.
    std::string uriList() const;

private:
    std::optional<TextClipBoardFormat> m_text;
    std::optional<FileListClipBoardFormat> m_fileList;
};

}  // namespace Orv::UIA
