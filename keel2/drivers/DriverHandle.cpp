/*
 * Carries out driver requests on an opened USB device through its transport. deviceIoControl()
 * checks that the code fits the interface kind and picks the method for it, which either sends a
 * setup packet or answers from stored descriptors. With an Overlapped record, submit() may return
 * kIoPending; the caller then waits on the record's event and fetches the outcome with
 * overlappedResult(), or gives up with cancelIo(). Detach, reset and the HID strings finish before
 * they return even when a record is passed, and complete it through completeAtOnce().
 */
#include "keel2/drivers/DriverHandle.h"

#include "keel2/ControlCodes.h"
#include "keel2/DfuRecords.h"
#include "keel2/ErrorCodes.h"
#include "keel2/LittleEndian.h"
#include "keel2/drivers/UsbStringDescriptor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace Orv::Keel2 {

namespace {

// This driver's version as GetDriverVersion reports it: format word 1, version 1.0, build 3.
constexpr uint16_t kDriverVersionFormat = 1;
constexpr uint8_t kDriverMajor = 1;
constexpr uint8_t kDriverMinor = 0;
constexpr uint32_t kDriverBuild = 3;

// Lays the version out at the offsets that USBDevice::OSImpl::readDriverVersion() reads back, so
// both sides must change together.
std::array<uint8_t, DriverVersionReply::kSize> driverVersionReply() {
    std::array<uint8_t, DriverVersionReply::kSize> reply{};
    LittleEndian::write16(reply.data(), kDriverVersionFormat);
    reply[DriverVersionReply::kMajor] = kDriverMajor;
    reply[DriverVersionReply::kMinor] = kDriverMinor;
    LittleEndian::write32(&reply[DriverVersionReply::kBuild], kDriverBuild);
    return reply;
}

}  // namespace

// The handle owns the transport device. Requests such as HidGetAttributes and DfuGetInfo are
// answered from the summaries given here, without asking the device again.
DriverHandle::DriverHandle(UsbDeviceSummary summary, eInterfaceKind kind, UsbInterfaceSummary interface,
                           std::unique_ptr<UsbTransportDevice> device, uint16_t largestControlData,
                           std::shared_ptr<const IClock> clock)
    : m_summary(std::move(summary)),
      m_kind(kind),
      m_interface(interface),
      m_device(std::move(device)),
      m_largestControlData(largestControlData),
      m_clock(std::move(clock)) {}

ErrorCode DriverHandle::deviceIoControl(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                        uint32_t outputSize, uint32_t* bytesReturned, Overlapped* overlapped) {
    const auto* in = static_cast<const uint8_t*>(input);
    auto* out = static_cast<uint8_t*>(output);
    // Cleared first, so that a request rejected by the checks below reports no bytes.
    if (bytesReturned != nullptr) *bytesReturned = 0;
    // A missing buffer counts as an empty one, whatever size came with it. The size checks in the
    // request methods thereby reject null pointers as well.
    if (in == nullptr) inputSize = 0;
    if (out == nullptr) outputSize = 0;

    // The HID class driver serves HID interfaces; the vendor driver serves devices and their DFU
    // interfaces, and the DFU requests only on a DFU interface.
    bool hidCode = code == ControlCode::HidGetAttributes || code == ControlCode::HidGetManufacturerString ||
                   code == ControlCode::HidGetProductString || code == ControlCode::HidGetSerialNumberString;
    bool dfuCode = ControlCode::deviceTypeOf(code) == ControlCode::kDfuDriverDeviceType;
    // The first comparison rejects mismatches both ways: GetDescriptor on a HID interface (false
    // against true) and HidGetAttributes on a DFU interface (true against false). A DFU code,
    // recognised by the device type within it, also needs a DFU interface.
    if (hidCode != (m_kind == eInterfaceKind::eHid) || (dfuCode && m_kind != eInterfaceKind::eDfu)) {
        return ErrorCode::kInvalidFunction;
    }

    switch (code) {
    case ControlCode::GetDescriptor: return getDescriptor(in, inputSize, out, outputSize, bytesReturned, overlapped);
    case ControlCode::ControlTransfer:
        return controlTransfer(in, inputSize, out, outputSize, bytesReturned, overlapped);
    case ControlCode::GetDriverVersion: return getDriverVersion(out, outputSize, bytesReturned, overlapped);
    case ControlCode::DfuGetInfo: return dfuGetInfo(out, outputSize, bytesReturned, overlapped);
    case ControlCode::DfuDetach: return dfuDetach(bytesReturned, overlapped);
    case ControlCode::DfuDownload: return dfuDownload(in, inputSize, bytesReturned, overlapped);
    case ControlCode::DfuGetStatus: return dfuGetStatus(out, outputSize, bytesReturned, overlapped);
    case ControlCode::DfuGetState: return dfuGetState(out, outputSize, bytesReturned, overlapped);
    case ControlCode::DfuClearStatus: return dfuClearStatus(bytesReturned, overlapped);
    case ControlCode::DfuAbort: return dfuAbort(bytesReturned, overlapped);
    case ControlCode::DfuReset: return dfuReset(bytesReturned, overlapped);
    case ControlCode::HidGetAttributes: return hidGetAttributes(out, outputSize, bytesReturned, overlapped);
    case ControlCode::HidGetManufacturerString:
        return hidGetString(m_summary.device.iManufacturer, out, outputSize, bytesReturned, overlapped);
    case ControlCode::HidGetProductString:
        return hidGetString(m_summary.device.iProduct, out, outputSize, bytesReturned, overlapped);
    case ControlCode::HidGetSerialNumberString:
        return hidGetString(m_summary.device.iSerialNumber, out, outputSize, bytesReturned, overlapped);
    default: return ErrorCode::kInvalidFunction;
    }
}

ErrorCode DriverHandle::overlappedResult(const Overlapped& overlapped, uint32_t* bytesReturned) const {
    // This does not wait. While the transfer is still running the caller gets kIoPending and its
    // byte counter is left as it was.
    if (overlapped.isPending()) return ErrorCode::kIoPending;
    if (bytesReturned != nullptr) *bytesReturned = overlapped.bytes();
    return overlapped.result();
}

// Names the transfer by the id that submit() stored in the record when it returned kIoPending.
ErrorCode DriverHandle::cancelIo(Overlapped& overlapped) {
    // The transports cancel every transfer they still hold; one that has ended has nothing left
    // to cancel, which is success as well.
    if (overlapped.isPending()) m_device->cancel(overlapped.transferId());
    return ErrorCode::kSuccess;
}

// ---- Requests of the vendor USB driver

ErrorCode DriverHandle::getDescriptor(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize,
                                      uint32_t* bytesReturned, Overlapped* overlapped) {
    if (inputSize < DescriptorRequest::kSize) return ErrorCode::kInvalidParameter;
    if (outputSize == 0) return ErrorCode::kInsufficientBuffer;
    UsbSetupPacket setup;
    setup.bmRequestType = UsbRequestType::StandardDeviceIn;
    setup.bRequest = UsbRequest::GetDescriptor;
    // The type goes into the high byte and the index into the low byte: string descriptor (type 3)
    // number 2 gives 0x0302.
    setup.wValue = static_cast<uint16_t>((input[DescriptorRequest::kType] << 8) | input[DescriptorRequest::kIndex]);
    setup.wIndex = LittleEndian::read16(&input[DescriptorRequest::kLanguageId]);
    // A string descriptor is at most 255 bytes long, and the kernel asks for exactly that: some
    // devices refuse a string request for more.
    const uint32_t longest = input[DescriptorRequest::kType] == UsbDescriptorType::String
                                 ? UsbStringDescriptor::kLongestDescriptor
                                 : std::numeric_limits<uint16_t>::max();
    // The length field has 16 bits, so the size is limited before the cast. A 70000-byte buffer
    // asks for 65535 bytes, or 255 for a string; a bare cast would wrap it to 4464.
    setup.wLength = static_cast<uint16_t>(std::min(outputSize, longest));
    return submit(setup, output, bytesReturned, overlapped);
}

ErrorCode DriverHandle::controlTransfer(const uint8_t* input, uint32_t inputSize, uint8_t* output, uint32_t outputSize,
                                        uint32_t* bytesReturned, Overlapped* overlapped) {
    namespace Field = ControlTransferHeader;
    if (inputSize < Field::kSize) return ErrorCode::kInvalidParameter;
    UsbSetupPacket setup;
    bool deviceToHost = input[Field::kDirection] != 0;
    // Type and recipient arrive as 32-bit words. The masks keep stray upper bits from spilling
    // into the neighbouring fields of bmRequestType.
    const uint32_t type = LittleEndian::read32(&input[Field::kType]) & UsbRequestType::kTypeMask;
    const uint32_t recipient = LittleEndian::read32(&input[Field::kRecipient]) & UsbRequestType::kRecipientMask;
    // Rebuilds the byte that USBDevice::controlTransfer() took apart: device-to-host, type 1
    // (class) and recipient 1 (interface) give 0x80 | 0x20 | 0x01 = 0xA1.
    setup.bmRequestType = static_cast<uint8_t>((deviceToHost ? UsbRequestType::kDeviceToHost : 0) |
                                               (type << UsbRequestType::kTypeShift) | recipient);
    setup.bRequest = input[Field::kRequest];
    setup.wValue = LittleEndian::read16(&input[Field::kValue]);
    setup.wIndex = LittleEndian::read16(&input[Field::kIndex]);
    setup.wLength = LittleEndian::read16(&input[Field::kLength]);
    if (deviceToHost) {
        // The device may send as many as wLength bytes, so the buffer must have room for all of
        // them even if fewer arrive.
        if (setup.wLength > outputSize) return ErrorCode::kInsufficientBuffer;
        return submit(setup, output, bytesReturned, overlapped);
    }
    // The data sits behind the header in the same input, which must cover both: a wLength of 8
    // needs kSize + 8 bytes. Bytes beyond that are not sent.
    if (inputSize < Field::kSize + setup.wLength) return ErrorCode::kInvalidParameter;
    // A host-to-device transfer only reads its data, so the caller's constant input can carry it.
    auto* data = const_cast<uint8_t*>(input + Field::kSize);
    // The count of bytes sent goes into a throwaway, so the caller's counter keeps the 0 that
    // deviceIoControl() put there. It is meant for received bytes.
    uint32_t ignored = 0;
    return submit(setup, data, &ignored, overlapped);
}

ErrorCode DriverHandle::getDriverVersion(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned,
                                         Overlapped* overlapped) {
    if (outputSize < DriverVersionReply::kSize) return ErrorCode::kInsufficientBuffer;
    const auto reply = driverVersionReply();
    std::memcpy(output, reply.data(), reply.size());
    return completeAtOnce(ErrorCode::kSuccess, DriverVersionReply::kSize, bytesReturned, overlapped);
}

// ---- Requests of the vendor DFU driver

ErrorCode DriverHandle::dfuGetInfo(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned,
                                   Overlapped* overlapped) {
    if (outputSize < DfuInfo::kSize) return ErrorCode::kInsufficientBuffer;
    // An interface without a DFU functional descriptor does not fail the request; the fields then
    // carry the defaults of UsbDfuFunctional.
    UsbDfuFunctional functional = m_interface.dfu.value_or(UsbDfuFunctional{});
    DfuInfo info;
    // The DFU interface's protocol tells the mode, which the info numbers the same way:
    // 1 run-time, 2 DFU mode, and 0 for a protocol that is neither.
    const uint8_t protocol = m_interface.interfaceProtocol;
    const bool knownMode =
        protocol == UsbInterfaceClass::kDfuRuntimeProtocol || protocol == UsbInterfaceClass::kDfuModeProtocol;
    info.mode = knownMode ? protocol : 0;
    info.bmAttributes = functional.bmAttributes;
    info.wDetachTimeOut = functional.wDetachTimeOut;
    info.wTransferSize = functional.wTransferSize;
    const auto bytes = info.toBytes();
    std::memcpy(output, bytes.data(), bytes.size());
    return completeAtOnce(ErrorCode::kSuccess, DfuInfo::kSize, bytesReturned, overlapped);
}

// Detaching is a transfer that may be followed by a bus reset, and the second step depends on the
// first one's result. Both therefore run synchronously, and the record gets the combined outcome
// at the end.
ErrorCode DriverHandle::dfuDetach(uint32_t* bytesReturned, Overlapped* overlapped) {
    UsbDfuFunctional functional = m_interface.dfu.value_or(UsbDfuFunctional{});
    UsbSetupPacket setup;
    setup.bmRequestType = UsbRequestType::ClassInterfaceOut;
    setup.bRequest = UsbRequest::DfuDetach;
    // The device is told to wait for the reset as long as its own functional descriptor allows.
    setup.wValue = functional.wDetachTimeOut;
    setup.wIndex = m_interface.number;
    uint32_t ignored = 0;
    ErrorCode result = transferSynchronously(setup, nullptr, &ignored);
    // A device that does not detach by itself waits in appDETACH for a bus reset.
    if (result == ErrorCode::kSuccess && (functional.bmAttributes & UsbDescriptors::kDfuWillDetach) == 0) {
        // eNoDevice leaves the result at success. Other statuses are translated, so a reset that
        // fails makes the whole detach fail.
        UsbTransferStatus reset = m_device->resetDevice();
        // The device leaves the bus during the reset, which is what a detach asks for.
        if (reset != UsbTransferStatus::eNoDevice) result = errorCodeFor(reset);
    }
    return completeAtOnce(result, 0, bytesReturned, overlapped);
}

ErrorCode DriverHandle::dfuDownload(const uint8_t* input, uint32_t inputSize, uint32_t* bytesReturned,
                                    Overlapped* overlapped) {
    if (inputSize < DfuBlock::kHeaderSize) return ErrorCode::kInvalidParameter;
    uint16_t blockLength = LittleEndian::read16(&input[DfuBlock::kLength]);
    // The length comes from the caller's block record, so it is held against the largest block and
    // against the bytes really passed. Without the second check the transfer could read past the
    // end of the input.
    if (blockLength > DfuBlock::kDataSize || inputSize < DfuBlock::kHeaderSize + blockLength) {
        return ErrorCode::kInvalidParameter;
    }
    UsbSetupPacket setup;
    setup.bmRequestType = UsbRequestType::ClassInterfaceOut;
    setup.bRequest = UsbRequest::DfuDnload;
    setup.wValue = LittleEndian::read16(&input[DfuBlock::kBlockNumber]);
    setup.wIndex = m_interface.number;
    // A length of 0 passes the checks above. In the DFU standard such a download tells the device
    // that the image is complete.
    setup.wLength = blockLength;
    // The block's data is only read, so the caller's constant block record carries it.
    return submit(setup, const_cast<uint8_t*>(input + DfuBlock::kHeaderSize), bytesReturned, overlapped);
}

ErrorCode DriverHandle::dfuGetStatus(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned,
                                     Overlapped* overlapped) {
    // The device's reply is written straight into the caller's buffer, which must therefore hold a
    // whole status record.
    if (outputSize < DfuStatus::kSize) return ErrorCode::kInsufficientBuffer;
    UsbSetupPacket setup;
    setup.bmRequestType = UsbRequestType::ClassInterfaceIn;
    setup.bRequest = UsbRequest::DfuGetStatus;
    setup.wIndex = m_interface.number;
    setup.wLength = DfuStatus::kSize;
    return submit(setup, output, bytesReturned, overlapped);
}

ErrorCode DriverHandle::dfuGetState(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned,
                                    Overlapped* overlapped) {
    if (outputSize < kDfuStateSize) return ErrorCode::kInsufficientBuffer;
    UsbSetupPacket setup;
    setup.bmRequestType = UsbRequestType::ClassInterfaceIn;
    setup.bRequest = UsbRequest::DfuGetState;
    setup.wIndex = m_interface.number;
    setup.wLength = kDfuStateSize;
    return submit(setup, output, bytesReturned, overlapped);
}

ErrorCode DriverHandle::dfuClearStatus(uint32_t* bytesReturned, Overlapped* overlapped) {
    return dfuRequestWithoutData(UsbRequest::DfuClrStatus, bytesReturned, overlapped);
}

ErrorCode DriverHandle::dfuAbort(uint32_t* bytesReturned, Overlapped* overlapped) {
    return dfuRequestWithoutData(UsbRequest::DfuAbort, bytesReturned, overlapped);
}

// Serves the requests that differ only in their code, clear-status and abort. The packet's other
// fields keep their defaults, and no data pointer is passed.
ErrorCode DriverHandle::dfuRequestWithoutData(uint8_t request, uint32_t* bytesReturned, Overlapped* overlapped) {
    UsbSetupPacket setup;
    setup.bmRequestType = UsbRequestType::ClassInterfaceOut;
    setup.bRequest = request;
    setup.wIndex = m_interface.number;
    return submit(setup, nullptr, bytesReturned, overlapped);
}

ErrorCode DriverHandle::dfuReset(uint32_t* bytesReturned, Overlapped* overlapped) {
    UsbTransferStatus reset = m_device->resetDevice();
    // Leaving the bus is the point of the reset: a device that re-enumerates at once reports
    // that it is gone, which is success here.
    const ErrorCode result = reset == UsbTransferStatus::eNoDevice ? ErrorCode::kSuccess : errorCodeFor(reset);
    // A reset is not a transfer that could stay pending, so the record is completed here, before
    // the return.
    return completeAtOnce(result, 0, bytesReturned, overlapped);
}

// ---- Requests of the HID class driver

ErrorCode DriverHandle::hidGetAttributes(uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned,
                                         Overlapped* overlapped) {
    if (outputSize < HidAttributes::kSize) return ErrorCode::kInsufficientBuffer;
    // Bytes that none of the fields below cover go out as 0 instead of what the caller's buffer
    // held before.
    std::memset(output, 0, HidAttributes::kSize);
    output[HidAttributes::kSizeField] = HidAttributes::kSize;
    LittleEndian::write16(&output[HidAttributes::kVendorId], m_summary.device.idVendor);
    LittleEndian::write16(&output[HidAttributes::kProductId], m_summary.device.idProduct);
    LittleEndian::write16(&output[HidAttributes::kVersionNumber], m_summary.device.bcdDevice);
    return completeAtOnce(ErrorCode::kSuccess, HidAttributes::kSize, bytesReturned, overlapped);
}

ErrorCode DriverHandle::hidGetString(uint8_t stringIndex, uint8_t* output, uint32_t outputSize, uint32_t* bytesReturned,
                                     Overlapped* overlapped) {
    // There must be room for at least the terminator. For a buffer of 0 or 1 bytes, outputSize /
    // kUnit - 1 further down would wrap round to a huge count.
    if (outputSize < UsbStringDescriptor::kUnitSize) return ErrorCode::kInsufficientBuffer;
    if (stringIndex == 0) return ErrorCode::kGenFailure;  // the device has no such string
    // The descriptor is read whole into a local buffer, because the caller gets the text alone,
    // without the descriptor's header and cut to fit.
    std::array<uint8_t, UsbStringDescriptor::kLongestDescriptor> descriptor{};
    UsbSetupPacket setup;
    setup.bmRequestType = UsbRequestType::StandardDeviceIn;
    setup.bRequest = UsbRequest::GetDescriptor;
    setup.wValue = static_cast<uint16_t>((UsbDescriptorType::String << 8) | stringIndex);
    setup.wIndex = stringLanguage();
    setup.wLength = descriptor.size();
    uint32_t received = 0;
    const ErrorCode result = transferSynchronously(setup, descriptor.data(), &received);
    // The inner transfer used a record of its own, so from here on each way out has to complete
    // the caller's record itself.
    if (result != ErrorCode::kSuccess) return completeAtOnce(result, 0, bytesReturned, overlapped);
    // A reply shorter than the descriptor header cannot be parsed and counts as a failure,
    // although the transfer itself succeeded.
    if (received < UsbStringDescriptor::kHeaderSize) {
        return completeAtOnce(ErrorCode::kGenFailure, 0, bytesReturned, overlapped);
    }
    // The HID class driver hands out the text as NUL-terminated UTF-16, cut to the buffer.
    std::span<const uint8_t> text =
        UsbStringDescriptor::textUnits(std::span(descriptor.data(), std::min<size_t>(received, descriptor.size())));
    constexpr uint32_t kUnit = UsbStringDescriptor::kUnitSize;
    // One unit is kept back for the terminator. A text of 10 units in a 12-byte buffer gives
    // min(10, 12 / 2 - 1) = 5 units, that is 10 bytes of text plus 2 for the NUL, and 12 bytes are
    // reported.
    const uint32_t units = std::min<uint32_t>(static_cast<uint32_t>(text.size()) / kUnit, outputSize / kUnit - 1);
    if (units > 0) std::memcpy(output, text.data(), units * kUnit);  // an empty text may have no bytes at all
    std::memset(output + units * kUnit, 0, kUnit);
    return completeAtOnce(ErrorCode::kSuccess, (units + 1) * kUnit, bytesReturned, overlapped);
}

uint16_t DriverHandle::stringLanguage() {
    // The language is asked for once per handle and then kept, even when the device gave no
    // answer, so later string requests cost one transfer instead of two.
    if (!m_stringLanguage) {
        std::array<uint8_t, UsbStringDescriptor::kLongestDescriptor> languages{};
        UsbSetupPacket setup;
        setup.bmRequestType = UsbRequestType::StandardDeviceIn;
        setup.bRequest = UsbRequest::GetDescriptor;
        setup.wValue = static_cast<uint16_t>(UsbDescriptorType::String << 8);  // index 0: the languages
        setup.wLength = languages.size();
        uint32_t received = 0;
        const bool read = transferSynchronously(setup, languages.data(), &received) == ErrorCode::kSuccess;
        // A failed read passes an empty span, which leaves the choice of language to
        // firstLanguage(). The minimum keeps the span inside the array.
        m_stringLanguage = UsbStringDescriptor::firstLanguage(
            std::span<const uint8_t>(languages.data(), read ? std::min<size_t>(received, languages.size()) : 0));
    }
    return *m_stringLanguage;
}

// ---- Submission

ErrorCode DriverHandle::submit(const UsbSetupPacket& setup, uint8_t* data, uint32_t* bytesReturned,
                               Overlapped* overlapped) {
    // Without a record the caller has nothing to wait on, so the transfer is run to its end here.
    if (overlapped == nullptr) return transferSynchronously(setup, data, bytesReturned);
    // The record has to be ready before the transport gets it, since the transfer may complete it
    // at any time after that.
    overlapped->prepare();
    // `data` and the record are handed over without a copy here, so both must stay valid until a
    // pending transfer has ended or been cancelled.
    UsbSubmitResult submitted = m_device->submitControl(setup, data, overlapped);
    if (!submitted.completed) {
        // cancelIo() needs this id to name the transfer.
        overlapped->setTransferId(submitted.transferId);
        return ErrorCode::kIoPending;
    }
    // The transfer ended during submission. The record is completed too, so overlappedResult()
    // later gives the same result code as this return.
    return completeAtOnce(errorCodeFor(submitted.status), submitted.actualLength, bytesReturned, overlapped);
}

ErrorCode DriverHandle::transferSynchronously(const UsbSetupPacket& setup, uint8_t* data, uint32_t* bytesReturned) {
    Overlapped local;
    local.prepare();
    UsbSubmitResult submitted = m_device->submitControl(setup, data, &local);
    if (submitted.completed) {
        // Nobody waits on the local record in this case, so the status and count go straight back
        // and no record is completed.
        return completeAtOnce(errorCodeFor(submitted.status), submitted.actualLength, bytesReturned, nullptr);
    }
    local.setTransferId(submitted.transferId);
    // The bound is program time as well, converted to real time for the wait.
    auto bound = m_clock->toRealDuration(kSynchronousBound);
    if (IoEvent::waitAny(local.event(), nullptr, bound) != IoEvent::eFirst) {
        // The record lives on this stack frame and `data` may point into the caller's, so a
        // transfer that misses the bound is cancelled before they go away. The result is
        // kSemTimeout, whereas the wait in USBDevice::OSImpl reports kWaitTimeout.
        m_device->cancel(submitted.transferId);
        return ErrorCode::kSemTimeout;
    }
    return overlappedResult(local, bytesReturned);
}

ErrorCode DriverHandle::completeAtOnce(ErrorCode result, uint32_t bytes, uint32_t* bytesReturned,
                                       Overlapped* overlapped) {
    // Completing the record keeps a caller who waits on it from waiting in vain. The record
    // receives the count as given, while the direct counter shows 0 after a failure.
    if (overlapped != nullptr) overlapped->complete(result, bytes);
    if (bytesReturned != nullptr) *bytesReturned = result == ErrorCode::kSuccess ? bytes : 0;
    return result;
}

}  // namespace Orv::Keel2
