// The DFU records as the update reads them from a device made of arbitrary bytes: the functional
// descriptor behind the info request at open, the variant code, status answers through the
// download (every block, busy polls, manifestation) and the abort, with answers that never come or
// that take fewer bytes than were sent.

#include "fuzz/common/FuzzDfuSession.h"
#include "fuzz/common/FuzzUsbTransport.h"
#include "gp/time/Clock.h"

#include <cstddef>
#include <cstdint>

using namespace Orv;

namespace {

constexpr size_t kLargestImage = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GP::Clock::setSpeedUp(Fuzz::kProgramTimeSpeedUp);
    Fuzz::FuzzInput input({data, size});
    const size_t high = input.byte();
    const size_t imageSize = (high << 8 | input.byte()) % kLargestImage;
    const std::span<const uint8_t> rest = input.take(size);
    auto transport = std::make_shared<Fuzz::FuzzUsbTransport>(Fuzz::FuzzInput(rest));
    const Keel2::UsbContext context{transport};

    Fuzz::runDfuSession(imageSize, context);
    return 0;
}
