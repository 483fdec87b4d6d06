#pragma once

#include "uia/clipboard/Clipboard.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace Orv::UIA::DETAIL {

// The system clipboard through its plain interface: text and file lists in the blocks of
// ClipboardBlocksWin32, put up by a hidden window of ours. Beside either goes this process's private format,
// registered with the system under its "corvanta.<uuid>" name: it marks the data as our own, and
// its block holds null pointers, since the object a pointer names lives only in this process and
// another program that reads the format must get none. What another program put up is read as
// ClipboardBlocksWin32 reads outside data.
class ClipboardWin32 : public Clipboard {
public:
    // `owner` puts the data up and stays its owner until another program takes the clipboard.
    explicit ClipboardWin32(HWND owner) : m_owner(owner) {}

    bool putText(std::string_view text) override;
    std::string getText() override;
    bool putFileList(const std::vector<std::string>& paths) override;
    std::vector<std::string> getFileList() override;
    bool ownsClipboard() override;

    // The system's number of this process's private format (RegisterClipboardFormatW of its
    // name); 0 when the system gave none.
    static UINT privateFormat();

private:
    // Replaces the clipboard's content with the content's block and the private format's; false,
    // with the clipboard unchanged for other programs, when it cannot be opened or a block cannot
    // be made, and false with the clipboard left empty when the system refuses a block.
    bool put(UINT format, std::vector<uint8_t> block);
    // A copy of the block of a format, null when there is none or it is out of bounds.
    std::optional<std::vector<uint8_t>> get(UINT format);

    HWND m_owner;
};

}  // namespace Orv::UIA::DETAIL
