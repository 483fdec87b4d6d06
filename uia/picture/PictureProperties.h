#pragma once

#include "gp/storage/Stream.h"

#include <cstdint>

namespace Orv::UIA {

// What describes a picture beyond its pixels: whether it has translucent pixels, how it is cut into
// equal frames (states of one widget), and the nine-patch margins of one frame.
//
// Every setter ends with propertiesChanged(), so a derived class can follow changes.
class PictureProperties {
public:
    enum eMarginFlags : uint32_t { eVerticalMargins = 1, eHorizontalMargins = 2 };
    // Frames are stacked top to bottom; any other orientation places them side by side.
    static constexpr int32_t kFramesStacked = 1;

    PictureProperties() = default;
    PictureProperties(const PictureProperties&) = default;
    PictureProperties& operator=(const PictureProperties&) = default;
    virtual ~PictureProperties() = default;

    virtual void setHasAlpha(bool hasAlpha);
    virtual void setFramesSideBySide(bool sideBySide);
    virtual void setFrameOrientation(int32_t orientation);
    virtual void setFrameCount(uint32_t count);
    virtual void setVerticalMargins(bool apply);
    virtual void setHorizontalMargins(bool apply);
    virtual void setTopMargin(int32_t margin);
    virtual void setBottomMargin(int32_t margin);
    virtual void setLeftMargin(int32_t margin);
    virtual void setRightMargin(int32_t margin);
    // Reads the serialized form in the stream's byte order; false when the stream ran short.
    virtual bool readProperties(GP::Stream& stream);
    // Writes the serialized form (version 1) in the stream's byte order; false when a write failed.
    virtual bool writeProperties(GP::Stream& stream) const;
    // A hook for holders that cache what the properties decide; the record itself keeps nothing.
    virtual void propertiesChanged() {}

    bool hasAlpha() const { return m_hasAlpha; }
    int32_t frameOrientation() const { return m_frameOrientation; }
    bool framesStacked() const { return m_frameOrientation == kFramesStacked; }
    // The stored count; 0 is kept as given but treated as one frame by frames().
    uint32_t frameCount() const { return m_frameCount; }
    uint32_t frames() const { return m_frameCount == 0 ? 1 : m_frameCount; }
    uint32_t marginFlags() const { return m_marginFlags; }
    bool hasVerticalMargins() const { return (m_marginFlags & eVerticalMargins) != 0; }
    bool hasHorizontalMargins() const { return (m_marginFlags & eHorizontalMargins) != 0; }
    int32_t topMargin() const { return m_topMargin; }
    int32_t bottomMargin() const { return m_bottomMargin; }
    int32_t leftMargin() const { return m_leftMargin; }
    int32_t rightMargin() const { return m_rightMargin; }

private:
    void setMarginFlag(uint32_t flag, bool on);

    bool m_hasAlpha = false;
    int32_t m_frameOrientation = kFramesStacked;
    uint32_t m_frameCount = 1;
    uint32_t m_marginFlags = 0;
    int32_t m_topMargin = 0;
    int32_t m_bottomMargin = 0;
    int32_t m_leftMargin = 0;
    int32_t m_rightMargin = 0;
};

}  // namespace Orv::UIA
