#include "uia/platform/win32/CursorsWin32.h"

#include <array>
#include <vector>

namespace Orv::UIA::DETAIL {

namespace {

// The system cursors of the first twelve indices of the table; the hidden one is made apart.
const std::array<const wchar_t*, 12> kSystemCursors = {
    reinterpret_cast<const wchar_t*>(IDC_ARROW),    reinterpret_cast<const wchar_t*>(IDC_CROSS),
    reinterpret_cast<const wchar_t*>(IDC_HAND),     reinterpret_cast<const wchar_t*>(IDC_IBEAM),
    reinterpret_cast<const wchar_t*>(IDC_NO),       reinterpret_cast<const wchar_t*>(IDC_SIZEALL),
    reinterpret_cast<const wchar_t*>(IDC_SIZENESW), reinterpret_cast<const wchar_t*>(IDC_SIZENS),
    reinterpret_cast<const wchar_t*>(IDC_SIZENWSE), reinterpret_cast<const wchar_t*>(IDC_SIZEWE),
    reinterpret_cast<const wchar_t*>(IDC_UPARROW),  reinterpret_cast<const wchar_t*>(IDC_WAIT),
};

// A cursor with every pixel transparent: the AND mask keeps the screen, the XOR mask changes none.
HCURSOR blankCursor(HINSTANCE instance) {
    const int width = ::GetSystemMetrics(SM_CXCURSOR), height = ::GetSystemMetrics(SM_CYCURSOR);
    const size_t maskBytes = static_cast<size_t>((width + 15) / 16 * 2) * static_cast<size_t>(height);
    std::vector<BYTE> keep(maskBytes, 0xFF), change(maskBytes, 0x00);
    return ::CreateCursor(instance, 0, 0, width, height, keep.data(), change.data());
}

}  // namespace

CursorTable::Handles CursorsWin32::load(HINSTANCE instance) {
    std::array<HCURSOR, eCursorHidden + 1> made{};
    for (size_t i = 0; i < kSystemCursors.size(); ++i) made[i] = ::LoadCursorW(nullptr, kSystemCursors[i]);
    made[eCursorHidden] = blankCursor(instance);

    CursorTable::Handles handles{};
    for (int32_t index = 0; index < eStandardCursorCount; ++index) {
        handles[static_cast<size_t>(index)] =
            reinterpret_cast<CursorHandle>(made[static_cast<size_t>(CursorTable::shapeOf(index))]);
    }
    return handles;
}

void CursorsWin32::release(const CursorTable::Handles& handles) {
    if (CursorHandle hidden = handles[eCursorHidden]) ::DestroyCursor(reinterpret_cast<HCURSOR>(hidden));
}

}  // namespace Orv::UIA::DETAIL
