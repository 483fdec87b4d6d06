#pragma once

#include "gp/geometry/Rect.h"

#include <cstdint>
#include <string>

namespace Orv::UIA {

class WindowBase;

// What a window is made with; the caller fills it and the window implementation turns it into a
// native window.
struct WindowCreationParams {
    enum eFlag : uint32_t {
        eSizeGiven = 0x001,
        ePositionGiven = 0x002,
        eSizeIsClientSize = 0x004,
        eTitleGiven = 0x010,
        eBackgroundGiven = 0x020,
        eParentGiven = 0x040,
        ePositionInPixels = 0x080,  // the position is not scaled by the DPI
        eSizeInPixels = 0x100,      // the size is not scaled by the DPI
    };
    enum eStyle : uint32_t {
        eFixedSize = 0x00001,  // not resizable, no maximise
        eFrameless = 0x00080,
        eAcceptDrops = 0x00400,
        eLayered = 0x01000,  // per-pixel alpha, painted through updateLayered
        eDeferErase = 0x04000,
        eZoomMenuItem = 0x20000,
        eToolbarMenuItem = 0x40000,
        // A popup menu: a borderless window at the given screen position that no window manager
        // moves, never the application's main window; it places itself, so it is not pulled back
        // onto the screen.
        ePopupMenu = 0x100000,
    };

    uint32_t flags = 0;
    uint32_t styleFlags = 0;
    bool dpiAware = false;
    bool mixedDpiHosting = true;
    bool inheritDpiContext = false;
    bool highResolutionRendering = false;
    // With dpiAware: the desktop's scale (DPI / 96) rounded to a whole number, so that 144 DPI
    // and more give 2 and pictures are drawn at exactly 1x or 2x, never stretched.
    bool wholeNumberScale = false;
    // With dpiAware: this whole-number scale instead of the desktop's; 0 follows the desktop.
    int32_t fixedScale = 0;
    // Position from left and top, size from the width and height.
    GP::Rect rect;
    // UTF-8.
    std::string title;
    // 0x00RRGGBB; 0 means the system's window colour.
    uint32_t backgroundColour = 0;
    WindowBase* parent = nullptr;
};

}  // namespace Orv::UIA
