#pragma once

#include "uia/clipboard/RawDataClipBoardFormat.h"

namespace Orv::UIA {

// The private format of this process's own drags: the dragged object and the window the drag
// started from, as two 64-bit pointers. The pointers mean something only inside this process: a
// receiver uses them only once it knows the data came from this process, never because a block
// in this format arrived.
class InternalClipBoardFormat : public RawDataClipBoardFormat {
public:
    static constexpr size_t kObjectField = 0;
    static constexpr size_t kSourceWindowField = 8;
    static constexpr size_t kBlockSize = 16;

    InternalClipBoardFormat(void* object = nullptr, void* sourceWindow = nullptr);

    void* object() const { return m_object; }
    void* sourceWindow() const { return m_sourceWindow; }

    // A block shorter than 16 bytes holds no pointers: both read as null and this returns false.
    bool readBlock(std::span<const uint8_t> block) override;
    size_t byteSize() const override { return kBlockSize; }
    void copyBytes(std::span<uint8_t> bytes) const override;

private:
    void* m_object;
    void* m_sourceWindow;
};

}  // namespace Orv::UIA
