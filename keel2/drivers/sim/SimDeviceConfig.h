#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Keel2 {

// Faults the simulated Arden Q32 injects on demand. The block faults name the DFU block number
// at which they strike.
enum class SimFault {
    eDetachFails,       // DFU_DETACH is refused
    eNoDfuReturn,       // after a detach the controller never comes back
    eDfuNewSerial,      // it comes back in DFU mode with another serial number
    eDfuNoSerial,       // in DFU mode it reports no serial number string (iSerialNumber 0)
    eStatusError,       // @block: the status after that block reports errWRITE in dfuERROR
    eDnloadTimeout,     // @block: the download request of that block is never answered
    eVanish,            // @block: the controller leaves the bus for good at that block
    eManifestError,     // manifestation ends in dfuERROR
    eNoRuntimeReturn,   // after manifestation or reset it never comes back
    eRuntimeNewSerial,  // it comes back in run-time mode with another serial number
    eVariantShort,      // the variant request is answered with 3 bytes
    eManifestAtOnce,    // a tolerant controller that has manifested by the status after the empty block
    eDetachGone,        // the controller leaves the bus before DFU_DETACH's status stage
    eNoWillDetach,      // bitWillDetach is clear: it waits for a bus reset after a detach and manifestation
    eBadStringLength,   // the manufacturer string's bLength is 1 while the whole text follows
    eStrictPoll,        // a GETSTATUS before the last bwPollTimeout has run out is stalled
    eInterfaceBusy,     // another program on the host holds the DFU interface: a claim of it is refused
    eLateStatus,        // @block:ms: the first GETSTATUS after that block is answered ms late (erasing)
    eBusyForever,       // every GETSTATUS after a block answers dfuDNBUSY
    eShortStatus,       // GETSTATUS is answered with 4 of its 6 bytes
    eManifestSilent,    // neither tolerant nor detaching by itself: answers nothing in dfuMANIFEST until reset
    eNoAccess,          // its device node is closed to this user: every open is refused as access denied
};

struct SimFaultAt {
    SimFault fault;
    uint16_t block = 0;  // for the block faults only
    uint32_t ms = 0;     // for the faults with a delay only
};

// The longest delay of late-status: a bootloader that erases its flash may hold back the status
// answer this long.
constexpr uint32_t kLongestLateStatusMs = 5000;

// Everything that makes one simulated controller, as `--simulate` spells it:
//   serial=TEXT,revision=N,variant=TEXT|-,mode=runtime|dfu|dfu-error,transfer=N,poll=MS,busy=N,tolerant=0|1,
//   detach-timeout=N,reboot-ms=N,after-revision=N,alt-settings=N,fault=NAME[@BLOCK[:MS]]
struct SimDeviceConfig {
    std::string serial = "AQ32-0001";
    uint16_t revision = 0x0044;
    std::optional<std::string> variant = "none";  // four characters; nothing: the request stalls
    bool dfuMode = false;                         // plugged in already in DFU mode
    bool bootsInError = false;                    // in DFU mode, in dfuERROR (a failed earlier update)
    uint16_t transferSize = 64;                   // wTransferSize
    uint32_t pollTimeoutMs = 1;                   // bwPollTimeout while busy
    uint32_t busyPolls = 0;                       // dfuDNBUSY answers per block
    bool manifestationTolerant = false;
    uint16_t detachTimeout = 10;    // wDetachTimeOut
    uint8_t alternateSettings = 1;  // of the DFU interface in DFU mode; the functional descriptor follows the last
    uint32_t rebootMs = 1500;       // how long the controller is away when it re-enumerates
    std::optional<uint16_t> afterRevision;  // revision after a flash; unset: unchanged
    std::vector<SimFaultAt> faults;

    bool hasFault(SimFault fault) const;
    bool hasFaultAtBlock(SimFault fault, uint16_t block) const;
    // The fault at that block, when there is one.
    std::optional<SimFaultAt> faultAtBlock(SimFault fault, uint16_t block) const;

    // Applies a description on top of the defaults. On failure `error` says which key, value
    // or fault was not understood.
    static std::optional<SimDeviceConfig> parse(std::string_view description, std::string& error);
    // The name of every fault as a description spells it.
    static std::vector<std::string_view> faultNames();
};

}  // namespace Orv::Keel2
