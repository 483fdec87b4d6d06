// The frame extents on arbitrary property values (any count, any long, as Xlib hands CARDINALs
// over) and a client rectangle of X's window space: accepted extents are within range, and the
// frame holds the client rectangle, computed without an overflow (UBSan watches the arithmetic).

#include "fuzz/common/FuzzInput.h"
#include "uia/platform/x11/X11FrameExtents.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace Orv;
using UIA::DETAIL::X11FrameExtents;

namespace {

// A property of more values than a frame has is still read; more than this says nothing new.
constexpr size_t kMostValues = 8;

template <class T>
T valueOf(Fuzz::FuzzInput& input) {
    T value{};
    const auto bytes = input.take(sizeof value);
    std::memcpy(&value, bytes.data(), bytes.size());
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::FuzzInput input({data, size});
    // X's window space: 16-bit positions and sizes.
    const int32_t x = valueOf<int16_t>(input), y = valueOf<int16_t>(input);
    const GP::Rect client = GP::Rect::fromSize(x, y, valueOf<uint16_t>(input), valueOf<uint16_t>(input));
    std::vector<long> values(input.byte() % (kMostValues + 1));
    for (long& value : values) value = valueOf<long>(input);

    const std::optional<X11FrameExtents> extents = X11FrameExtents::fromProperty(values);
    if (!extents) return 0;
    for (const int32_t width : {extents->left, extents->right, extents->top, extents->bottom}) {
        if (width < 0 || width > X11FrameExtents::kMaxExtent) std::abort();
    }
    const GP::Rect frame = extents->around(client);
    if (!frame.containsRect(client) || frame.width() != client.width() + extents->left + extents->right) std::abort();
    return 0;
}
