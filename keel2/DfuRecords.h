#pragma once

#include <array>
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
    uint8_t mode = 0;
    uint8_t bmAttributes = 0;
    uint16_t wDetachTimeOut = 0;
    uint16_t wTransferSize = 0;
};

// The 6-byte DFU GETSTATUS payload; also what a download leaves for its caller.
struct DfuStatus {
    static constexpr uint32_t kSize = 6;
    uint8_t bStatus = 0;
    uint32_t bwPollTimeout = 0;  // 24 bits, milliseconds
    uint8_t bState = 0;
    uint8_t iString = 0;

    static DfuStatus fromBytes(const std::array<uint8_t, kSize>& bytes) {
        return {bytes[0], static_cast<uint32_t>(bytes[1] | (bytes[2] << 8) | (bytes[3] << 16)), bytes[4], bytes[5]};
    }
    std::array<uint8_t, kSize> toBytes() const {
        return {bStatus,
                static_cast<uint8_t>(bwPollTimeout),
                static_cast<uint8_t>(bwPollTimeout >> 8),
                static_cast<uint8_t>(bwPollTimeout >> 16),
                bState,
                iString};
    }
};

// The fixed input of DfuDownload: block number, data length (0 ends the download) and a data
// area of which the first wLength bytes are the block.
struct DfuBlock {
    static constexpr uint32_t kDataSize = 8192;
    static constexpr uint32_t kSize = 4 + kDataSize;
    std::array<uint8_t, kSize> bytes{};

    void setHeader(uint16_t blockNumber, uint16_t length) {
        bytes[0] = static_cast<uint8_t>(blockNumber);
        bytes[1] = static_cast<uint8_t>(blockNumber >> 8);
        bytes[2] = static_cast<uint8_t>(length);
        bytes[3] = static_cast<uint8_t>(length >> 8);
    }
    uint8_t* data() { return bytes.data() + 4; }
};

}  // namespace Orv::Keel2
