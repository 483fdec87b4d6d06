/*
 * Keeps the record of alpha, frame layout and nine-patch margins, and turns it to and from a fixed
 * form of 33 bytes. Setters store what they are given unchecked and call the propertiesChanged()
 * hook last, so an override already sees the new state. readProperties and writeProperties handle
 * the fields in the same order, and a change to one must be matched in the other.
 */
#include "uia/picture/PictureProperties.h"

namespace Orv::UIA {

namespace {

constexpr int32_t kSerializedVersion = 1;

// Emits the low byte first for a little-endian stream and the high byte first otherwise: 1 in four
// bytes becomes 01 00 00 00 or 00 00 00 01. The buffer limits count to 4, and the storage must not
// be null, which writeProperties checks beforehand.
bool writeOrdered(GP::Stream& stream, uint32_t value, size_t count) {
    uint8_t bytes[4];
    for (size_t i = 0; i < count; ++i) {
        size_t shift = stream.byteOrder() == GP::Stream::eLittleEndian ? i : count - 1 - i;
        bytes[i] = static_cast<uint8_t>(value >> (8 * shift));
    }
    return stream.storage()->write(bytes, count) == count;
}

bool writeI32(GP::Stream& stream, int32_t value) { return writeOrdered(stream, static_cast<uint32_t>(value), 4); }

bool streamFailed(const GP::Stream& stream) {
    // The null test comes first because the other two go through the pointer.
    return stream.storage() == nullptr || stream.storage()->state() == GP::IStorage::eFailed ||
           stream.storage()->state() == GP::IStorage::eClosed;
}

}  // namespace

void PictureProperties::setHasAlpha(bool hasAlpha) {
    m_hasAlpha = hasAlpha;
    propertiesChanged();
}

void PictureProperties::setFramesSideBySide(bool sideBySide) {
    // True gives 2 and false gives 1, which is kFramesStacked.
    m_frameOrientation = 1 + (sideBySide ? 1 : 0);
    propertiesChanged();
}

void PictureProperties::setFrameOrientation(int32_t orientation) {
    m_frameOrientation = orientation;
    propertiesChanged();
}

void PictureProperties::setFrameCount(uint32_t count) {
    m_frameCount = count;
    propertiesChanged();
}

void PictureProperties::setVerticalMargins(bool apply) { setMarginFlag(eVerticalMargins, apply); }

void PictureProperties::setHorizontalMargins(bool apply) { setMarginFlag(eHorizontalMargins, apply); }

void PictureProperties::setTopMargin(int32_t margin) {
    m_topMargin = margin;
    propertiesChanged();
}

void PictureProperties::setBottomMargin(int32_t margin) {
    m_bottomMargin = margin;
    propertiesChanged();
}

void PictureProperties::setLeftMargin(int32_t margin) {
    m_leftMargin = margin;
    propertiesChanged();
}

void PictureProperties::setRightMargin(int32_t margin) {
    m_rightMargin = margin;
    propertiesChanged();
}

void PictureProperties::setMarginFlag(uint32_t flag, bool on) {
    // Only the given bit changes: with both flags set (3), clearing eVerticalMargins (1) leaves 2.
    m_marginFlags = on ? (m_marginFlags | flag) : (m_marginFlags & ~flag);
    propertiesChanged();
}

bool PictureProperties::readProperties(GP::Stream& stream) {
    if (streamFailed(stream)) return false;
    stream.readI32();  // The version is written for older readers; every version reads alike.
    uint8_t hasAlpha = 0;
    stream.read(&hasAlpha, 1);
    const int32_t orientation = stream.readI32();
    const int32_t count = stream.readI32();
    const int32_t flags = stream.readI32();
    const int32_t top = stream.readI32();
    const int32_t bottom = stream.readI32();
    const int32_t left = stream.readI32();
    const int32_t right = stream.readI32();
    // The values are still in locals here, so a failed read leaves the record as it was and the
    // hook uncalled.
    if (streamFailed(stream)) return false;
    m_hasAlpha = hasAlpha != 0;
    m_frameOrientation = orientation;
    // A count above the int32_t range is written as a negative number, and this cast restores it.
    m_frameCount = static_cast<uint32_t>(count);
    m_marginFlags = static_cast<uint32_t>(flags);
    m_topMargin = top;
    m_bottomMargin = bottom;
    m_leftMargin = left;
    m_rightMargin = right;
    propertiesChanged();
    return true;
}

bool PictureProperties::writeProperties(GP::Stream& stream) const {
    if (streamFailed(stream)) return false;
    const uint8_t hasAlpha = m_hasAlpha ? 1 : 0;
    // The chain runs left to right and stops at the first failure, so earlier fields may already
    // be written when this returns false.
    return writeI32(stream, kSerializedVersion) && stream.storage()->write(&hasAlpha, 1) == 1 &&
           writeI32(stream, m_frameOrientation) && writeI32(stream, static_cast<int32_t>(m_frameCount)) &&
           writeI32(stream, static_cast<int32_t>(m_marginFlags)) && writeI32(stream, m_topMargin) &&
           writeI32(stream, m_bottomMargin) && writeI32(stream, m_leftMargin) && writeI32(stream, m_rightMargin);
}

}  // namespace Orv::UIA
