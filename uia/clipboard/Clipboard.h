#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// The system clipboard of the running window system: text and file lists put up by this process
// for other programs, and read from whichever program put them up. Texts and paths are UTF-8. UI
// thread only.
class Clipboard {
public:
    // The clipboard of the running window system; null while none runs.
    static Clipboard* current();

    virtual ~Clipboard() = default;

    // Puts up the text in place of what the clipboard held. False, with the clipboard unchanged
    // for other programs, when it could not be taken.
    virtual bool putText(std::string_view text) = 0;
    // The clipboard's text; empty when it holds none, the owner refused or answered badly, or did
    // not answer in time.
    virtual std::string getText() = 0;

    // Puts up a list of absolute paths in place of what the clipboard held. False, with the
    // clipboard unchanged, when it could not be taken or a path cannot travel (not absolute, not
    // UTF-8, empty or holding a zero byte): a list with a file left out would paste the wrong files.
    virtual bool putFileList(const std::vector<std::string>& paths) = 0;
    // The local files the clipboard names; empty as getText is.
    virtual std::vector<std::string> getFileList() = 0;

    // Whether what the clipboard holds is this process's own data.
    virtual bool ownsClipboard() = 0;
};

}  // namespace Orv::UIA
