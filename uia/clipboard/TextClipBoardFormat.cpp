/*
 * Holds UTF-16 text and maps it to a zero-ended block and back. A zero inside the text is written
 * like any other character, so reading that block back stops there.
 */
#include "uia/clipboard/TextClipBoardFormat.h"

#include "gp/common/LittleEndian.h"

#include <algorithm>

namespace Orv::UIA {

TextClipBoardFormat::TextClipBoardFormat(std::u16string text)
    : RawDataClipBoardFormat(ClipBoardFormatHandle::unicodeText()), m_text(std::move(text)) {}

bool TextClipBoardFormat::readBlock(std::span<const uint8_t> block) {
    m_text.clear();
    for (size_t position = 0; position + kCharacterSize <= block.size(); position += kCharacterSize) {
        const char16_t character = GP::LittleEndian::read16(&block[position]);
        if (character == u'\0') break;
        m_text += character;
    }
    return true;
}

// "hi" needs (2 + 1) × 2 = 6 bytes.
size_t TextClipBoardFormat::byteSize() const { return (m_text.size() + 1) * kCharacterSize; }

void TextClipBoardFormat::copyBytes(std::span<uint8_t> bytes) const {
    // Puts down the ending zero, which the loop does not write.
    std::fill(bytes.begin(), bytes.end(), 0);
    for (size_t i = 0; i < m_text.size(); ++i) GP::LittleEndian::write16(&bytes[i * kCharacterSize], m_text[i]);
}

}  // namespace Orv::UIA
