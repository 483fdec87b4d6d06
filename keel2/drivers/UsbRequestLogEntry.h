#pragma once

#include "gp/time/Clock.h"
#include "keel2/drivers/UsbSetupPacket.h"
#include "keel2/drivers/UsbTransferStatus.h"
#include "keel2/drivers/UsbTransport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Keel2 {

// One line of a replayable request log: a device arriving on or leaving the bus as the host's
// listing saw it, or one request with its setup packet, how it ended, after how long, and the
// bytes the device answered. A request line starts as the simulator's request log does
// ("sim-port1 DfuDownload block=12 length=64 result=ok"), so either log reads the same way;
// keel2/drivers/sim/README.md describes the whole format.
struct UsbRequestLogEntry {
    enum class eKind { eArrived, eLeft, eRequest, eReset };
    // How a request ended; a delayed answer is an ok one with its delay in `took`.
    // eBusy and eDenied: the host could not claim the interface, so the device never saw it.
    enum class eResult { eOk, eStall, eGone, eNoAnswer, eBusy, eDenied, eError };

    // The longest log and the longest request a log may hold: a whole update takes minutes and no
    // request is waited for a minute. Longer times are not understood, so a log cannot overflow
    // the clock or hold a replay for ever.
    static constexpr GP::Clock::Duration kLongestLog = std::chrono::hours(24);
    static constexpr GP::Clock::Duration kLongestRequest = std::chrono::minutes(1);

    eKind kind = eKind::eRequest;
    std::string location;
    GP::Clock::Duration at{};  // program time since the log began
    // eArrived: the device as it was listed.
    UsbDeviceSummary device;
    // eRequest and eReset.
    std::string request;  // control-code name: "DfuDownload", "GetDescriptor", "DfuReset", ...
    UsbSetupPacket setup;
    eResult result = eResult::eOk;
    GP::Clock::Duration took{};  // from the submission to the answer
    std::vector<uint8_t> data;   // device to host: the bytes answered
    size_t lineNumber = 0;       // where a parsed entry stood in its log

    static eResult resultOf(UsbTransferStatus status);
    UsbTransferStatus transferStatus() const;
    // The name of the control code whose request a setup packet is, as both request logs (the
    // simulator's and the replayable one) write it.
    static const char* requestName(const UsbSetupPacket& setup);

    std::string format() const;
    // The request alone, as a host made it: location, name, block, length and setup packet.
    std::string formatRequest() const;
    // One line of a log; nothing for a blank or comment line, or when it is not understood
    // (then `error` says why).
    static std::optional<UsbRequestLogEntry> parse(std::string_view line, std::string& error);

private:
    std::string blockText() const;
};

}  // namespace Orv::Keel2
