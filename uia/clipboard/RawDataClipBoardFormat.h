#pragma once

#include "uia/clipboard/ClipBoardFormat.h"

namespace Orv::UIA {

// A format whose block is a byte layout of a size known in advance: the block is made zero-filled
// at that size and the format copies its bytes into it.
class RawDataClipBoardFormat : public ClipBoardFormat {
public:
    bool writeBlock(std::vector<uint8_t>& block) const final;

    // The size of the block the content needs.
    virtual size_t byteSize() const = 0;
    // Copies the content into `bytes`, which holds byteSize() bytes.
    virtual void copyBytes(std::span<uint8_t> bytes) const = 0;

protected:
    using ClipBoardFormat::ClipBoardFormat;
};

}  // namespace Orv::UIA
