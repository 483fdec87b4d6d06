#pragma once

#include <string>
#include <vector>

namespace Orv::UIA {

class InternalClipBoardFormat;

// What a drag carries, as a drop target sees it: text, a list of files, and for a drag of this
// process the dragged object. A drag from another program is read from it only when asked, and
// what it sends is outside input: a bad or missing answer reads as empty. UI thread only.
class DragData {
public:
    virtual ~DragData() = default;

    virtual bool hasText() const = 0;
    // UTF-8; empty without text.
    virtual std::string text() = 0;
    virtual bool hasFileList() const = 0;
    // Absolute UTF-8 paths; empty without a file list.
    virtual std::vector<std::string> fileList() = 0;
    // The dragged object and the window the drag began in, for a drag in this process's private
    // format; null for every other drag.
    virtual const InternalClipBoardFormat* internalObject() const = 0;
};

}  // namespace Orv::UIA
