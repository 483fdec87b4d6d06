/*
 * Stores two pointers in a 16-byte block as little-endian 64-bit values and reads them back.
 * Reading sets both or clears both, so a short block leaves no pointer from an earlier read. The
 * objects behind them are neither owned nor touched here.
 */
#include "uia/clipboard/InternalClipBoardFormat.h"

#include "gp/common/LittleEndian.h"

#include <cstdint>

namespace Orv::UIA {

namespace {

void* pointerAt(std::span<const uint8_t> block, size_t field) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(GP::LittleEndian::read64(&block[field])));
}

void writePointer(std::span<uint8_t> bytes, size_t field, void* pointer) {
    // Going through uintptr_t widens a narrower pointer to the full eight bytes, so the field
    // offsets hold for either pointer size.
    GP::LittleEndian::write64(&bytes[field], static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)));
}

}  // namespace

InternalClipBoardFormat::InternalClipBoardFormat(void* object, void* sourceWindow)
    : RawDataClipBoardFormat(ClipBoardFormatHandle::privateFormat()), m_object(object), m_sourceWindow(sourceWindow) {}

bool InternalClipBoardFormat::readBlock(std::span<const uint8_t> block) {
    if (block.size() < kBlockSize) {
        m_object = m_sourceWindow = nullptr;
        return false;
    }
    m_object = pointerAt(block, kObjectField);
    m_sourceWindow = pointerAt(block, kSourceWindowField);
    return true;
}

void InternalClipBoardFormat::copyBytes(std::span<uint8_t> bytes) const {
    writePointer(bytes, kObjectField, m_object);
    writePointer(bytes, kSourceWindowField, m_sourceWindow);
}

}  // namespace Orv::UIA
