#pragma once

#include "keel2/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Orv::Keel2 {

// DFU 1.1 states as bState numbers them.
namespace DfuState {
constexpr uint8_t appIDLE = 0;
constexpr uint8_t appDETACH = 1;
constexpr uint8_t dfuIDLE = 2;
constexpr uint8_t dfuDNLOAD_SYNC = 3;
constexpr uint8_t dfuDNBUSY = 4;
constexpr uint8_t dfuDNLOAD_IDLE = 5;
constexpr uint8_t dfuMANIFEST_SYNC = 6;
constexpr uint8_t dfuMANIFEST = 7;
constexpr uint8_t dfuMANIFEST_WAIT_RESET = 8;
constexpr uint8_t dfuUPLOAD_IDLE = 9;
constexpr uint8_t dfuERROR = 10;
}  // namespace DfuState

// DFU 1.1 status codes (bStatus).
namespace DfuStatusCode {
constexpr uint8_t OK = 0x00;
constexpr uint8_t errTARGET = 0x01;
constexpr uint8_t errWRITE = 0x03;
constexpr uint8_t errNOTDONE = 0x09;
constexpr uint8_t errFIRMWARE = 0x0A;
constexpr uint8_t errUNKNOWN = 0x0E;
constexpr uint8_t errSTALLEDPKT = 0x0F;
}  // namespace DfuStatusCode

// The 7-byte answer of DfuGetInfo: the mode (1 run-time, 2 DFU) and the DFU functional
// descriptor's values, little-endian.
struct DfuInfo {
    static constexpr uint32_t kSize = 7;
    static constexpr size_t kMode = 0;
    static constexpr size_t kAttributes = 1;
    static constexpr size_t kDetachTimeOut = 2;
    static constexpr size_t kTransferSize = 4;
    uint8_t mode = 0;
    uint8_t bmAttributes = 0;
    uint16_t wDetachTimeOut = 0;
    uint16_t wTransferSize = 0;

    static DfuInfo fromBytes(const std::array<uint8_t, kSize>& bytes) {
        return {bytes[kMode], bytes[kAttributes], LittleEndian::read16(&bytes[kDetachTimeOut]),
                LittleEndian::read16(&bytes[kTransferSize])};
    }
    // Byte 6 is not used and stays 0.
    std::array<uint8_t, kSize> toBytes() const {
        std::array<uint8_t, kSize> bytes{};
        bytes[kMode] = mode;
        bytes[kAttributes] = bmAttributes;
        LittleEndian::write16(&bytes[kDetachTimeOut], wDetachTimeOut);
        LittleEndian::write16(&bytes[kTransferSize], wTransferSize);
        return bytes;
    }
};

// The 1-byte answer of DfuGetState.
constexpr uint32_t kDfuStateSize = 1;

// The 6-byte DFU GETSTATUS payload; also what a download leaves for its caller.
struct DfuStatus {
    static constexpr uint32_t kSize = 6;
    uint8_t bStatus = 0;
    uint32_t bwPollTimeout = 0;  // 24 bits, milliseconds
    uint8_t bState = 0;
    uint8_t iString = 0;

    static constexpr size_t kStatus = 0;
    static constexpr size_t kPollTimeout = 1;  // 24-bit little-endian
    static constexpr size_t kState = 4;
    static constexpr size_t kString = 5;

    static DfuStatus fromBytes(const std::array<uint8_t, kSize>& bytes) {
        const uint32_t pollTimeout = LittleEndian::read16(&bytes[kPollTimeout]) | (bytes[kPollTimeout + 2] << 16);
        return {bytes[kStatus], pollTimeout, bytes[kState], bytes[kString]};
    }
    std::array<uint8_t, kSize> toBytes() const {
        std::array<uint8_t, kSize> bytes{};
        bytes[kStatus] = bStatus;
        LittleEndian::write16(&bytes[kPollTimeout], static_cast<uint16_t>(bwPollTimeout));
        bytes[kPollTimeout + 2] = static_cast<uint8_t>(bwPollTimeout >> 16);
        bytes[kState] = bState;
        bytes[kString] = iString;
        return bytes;
    }
};

// The fixed input of DfuDownload: block number, data length (0 ends the download) and a data
// area of which the first wLength bytes are the block.
struct DfuBlock {
    static constexpr size_t kBlockNumber = 0;  // wBlockNum, 16-bit little-endian
    static constexpr size_t kLength = 2;       // wLength, 16-bit little-endian
    static constexpr uint32_t kHeaderSize = 4;
    static constexpr uint32_t kDataSize = 8192;
    static constexpr uint32_t kSize = kHeaderSize + kDataSize;
    std::array<uint8_t, kSize> bytes{};

    void setHeader(uint16_t blockNumber, uint16_t length) {
        LittleEndian::write16(&bytes[kBlockNumber], blockNumber);
        LittleEndian::write16(&bytes[kLength], length);
    }
    uint8_t* data() { return bytes.data() + kHeaderSize; }
};

}  // namespace Orv::Keel2
