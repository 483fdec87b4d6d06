#pragma once

#include "keel2/ErrorCodes.h"
#include "keel2/IClock.h"
#include "keel2/drivers/Overlapped.h"
#include "keel2/drivers/UsbTransport.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace Orv::Keel2 {

// One opened device interface path of the USB and DFU driver: it takes device I/O control codes
// and turns each into the standard USB or DFU 1.1 request on the device's transport.
//
// With an Overlapped record a request may stay running: the call answers ErrorCode::kIoPending
// and sets the record's event when the request ends. Without one the call is synchronous and
// gives up after kSynchronousBound on the context's clock, so no request can hang its caller.
class DriverHandle {
public:
    enum class eInterfaceKind { eDevice, eHid, eDfu };

    static constexpr std::chrono::seconds kSynchronousBound{5};

    DriverHandle(UsbDeviceSummary summary, eInterfaceKind kind, UsbInterfaceSummary interface,
                 std::unique_ptr<UsbTransportDevice> device, uint16_t largestControlData,
                 std::shared_ptr<const IClock> clock);

    [[nodiscard]] ErrorCode deviceIoControl(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                            uint32_t outputSize, uint32_t* bytesReturned, Overlapped* overlapped);

    // The result of a request that has ended, without waiting.
    ErrorCode overlappedResult(const Overlapped& overlapped, uint32_t* bytesReturned) const;

    // Cancels the record's request when it still runs. When this returns the request no longer
    // touches its buffers. Returns 0, or why the request could not be cancelled.
    ErrorCode cancelIo(Overlapped& overlapped);

    // The largest data stage of one control transfer that the device's transport carries.
    uint16_t largestControlData() const { return m_largestControlData; }

private:
    // One function per request, each naming the request's fields where it fills them.
    ErrorCode getDescriptor(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize,
                            uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode controlTransfer(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize,
                              uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode getDriverVersion(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuGetInfo(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuDetach(uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuDownload(const uint8_t* input, uint32_t inputSize, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuGetStatus(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuGetState(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuClearStatus(uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuAbort(uint32_t* bytesReturned, Overlapped* overlapped);
    // A DFU class request to the interface with neither value nor data stage.
    ErrorCode dfuRequestWithoutData(uint8_t request, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode dfuReset(uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode hidGetAttributes(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode hidGetString(uint8_t stringIndex, uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned,
                           Overlapped* overlapped);

    // The language of the device's strings: the first one its string descriptor 0 lists, read
    // once.
    uint16_t stringLanguage();

    ErrorCode submit(const UsbSetupPacket& setup, uint8_t* data, uint32_t* bytesReturned, Overlapped* overlapped);
    ErrorCode transferSynchronously(const UsbSetupPacket& setup, uint8_t* data, uint32_t* bytesReturned);
    ErrorCode completeAtOnce(ErrorCode result, uint32_t bytes, uint32_t* bytesReturned, Overlapped* overlapped);

    UsbDeviceSummary m_summary;
    eInterfaceKind m_kind;
    UsbInterfaceSummary m_interface;
    std::unique_ptr<UsbTransportDevice> m_device;
    uint16_t m_largestControlData;
    std::optional<uint16_t> m_stringLanguage;
    std::shared_ptr<const IClock> m_clock;  // the bound of synchronous requests is on it
};

}  // namespace Orv::Keel2
