#pragma once

#include "keel2/ErrorCodes.h"

#include <cstdint>
#include <string>

namespace Orv::Keel2 {

// What ended a DFU operation on the host's side. DfuStatus holds only what the device said (and
// errUNKNOWN when the host gave up); this is kept beside it, so that a front end can tell a
// device that refused from an interface another program holds, or from a bound of the host.
struct DfuHostCause {
    enum class eKind {
        eNone,                     // nothing on the host's side: the device's status says it all
        eRequestFailed,            // a request did not go through; `result` says how
        eShortStatus,              // the device answered GETSTATUS with `result` bytes, fewer than 6
        eBusyTooLong,              // the device stayed in dfuDNBUSY past the host's bound for one block
        eUnsupportedTransferSize,  // `result` is the wTransferSize no block can have
        eStopRequested,            // the program was told to stop
        eManifestationBound,       // not finished nor back in `result` ms
        eUnexpectedState,          // manifestation met the state `result`
        eUnknownProduct,           // the catalog cannot look for the device coming back
    };

    eKind kind = eKind::eNone;
    uint32_t result = 0;  // what the kind says it is

    static DfuHostCause requestFailed(ErrorCode result) { return {eKind::eRequestFailed, numberOf(result)}; }

    // The interface the requests go to is held by another program or a kernel driver.
    bool interfaceBusy() const;
    // The system does not permit this program to use the interface.
    bool notPermitted() const;

    // One sentence for a person, with the result's number; empty for eNone.
    std::string describe() const;

    friend bool operator==(const DfuHostCause&, const DfuHostCause&) = default;
};

}  // namespace Orv::Keel2
