#pragma once

#include "uia/clipboard/ClipBoardFormatHandle.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Orv::UIA {

// The content of one clipboard or drag-and-drop format and its memory block: the bytes another
// program reads and writes, so each format keeps its byte layout exactly.
class ClipBoardFormat {
public:
    virtual ~ClipBoardFormat() = default;

    const ClipBoardFormatHandle& handle() const { return m_handle; }

    // Takes the content from a block, which may come from another program. Returns false when the
    // block did not hold the whole content; what could be read whole is kept.
    virtual bool readBlock(std::span<const uint8_t> block) = 0;
    // Writes the content to a new block. Returns false, with the block empty, when no memory could
    // be had for it.
    virtual bool writeBlock(std::vector<uint8_t>& block) const = 0;

protected:
    explicit ClipBoardFormat(ClipBoardFormatHandle handle) : m_handle(std::move(handle)) {}

private:
    ClipBoardFormatHandle m_handle;
};

}  // namespace Orv::UIA
