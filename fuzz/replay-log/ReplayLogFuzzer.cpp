// A log given to --replay, made of arbitrary text: read line by line, and when it reads, played
// back to what an update does (the DFU interfaces listed, opened, downloaded to, aborted and
// reset). Program time runs a million times faster, so the recorded delays cost microseconds.

#include "fuzz/common/FuzzDfuSession.h"
#include "gp/time/Clock.h"
#include "keel2/drivers/sim/ReplayBus.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace Orv;

namespace {

constexpr size_t kImageSize = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GP::Clock::setSpeedUp(Fuzz::kProgramTimeSpeedUp);
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    auto script = Keel2::ReplayBus::readLog(text, error);
    if (!script) return 0;
    const Keel2::UsbContext context{Keel2::ReplayBus::create(std::move(*script))};
    Fuzz::runDfuSession(kImageSize, context);
    return 0;
}
