#pragma once

#include "uia/clipboard/RawDataClipBoardFormat.h"

#include <string>

namespace Orv::UIA {

// Unicode text: UTF-16 characters, little-endian, ended by a zero character.
class TextClipBoardFormat : public RawDataClipBoardFormat {
public:
    static constexpr size_t kCharacterSize = 2;

    explicit TextClipBoardFormat(std::u16string text = {});

    const std::u16string& text() const { return m_text; }
    void setText(std::u16string text) { m_text = std::move(text); }

    // Reads up to the first zero character or the end of the block, whichever comes first; a last
    // odd byte is no character. A block holds a whole text either way, so this returns true.
    bool readBlock(std::span<const uint8_t> block) override;
    // (length + 1) × 2 bytes: the characters and the zero.
    size_t byteSize() const override;
    void copyBytes(std::span<uint8_t> bytes) const override;

private:
    std::u16string m_text;
};

}  // namespace Orv::UIA
