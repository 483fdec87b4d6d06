/*
 * Plays a USB controller with a DFU function in software, with configurable faults. handleSetup()
 * and busReset() take m_mutex, let refresh() finish a reboot that is due, run the request through
 * the DFU state machine and log the outcome; the private helpers count on the lock being held.
 * Leaving the bus only notes what the device returns as and when, and the next call at or after
 * that time brings it back under a new connection number. Requests that carry an older number are
 * answered as if the device were gone. Descriptors are built on demand from the current
 * attachment, so they follow the mode.
 */
#include "keel2/drivers/sim/SimArdenQ32.h"

#include "gp/text/Utf16Text.h"
#include "keel2/ControlCodes.h"
#include "keel2/DfuRecords.h"
#include "keel2/LittleEndian.h"
#include "keel2/ProductIds.h"
#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/UsbRequestLogEntry.h"
#include "keel2/drivers/UsbStringDescriptor.h"
#include "keel2/drivers/sim/SimDescriptors.h"
#include "keel2/drivers/sim/SimMidiFunction.h"
#include "keel2/drivers/sim/UsbStandardRequests.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace Orv::Keel2 {

namespace {

constexpr uint8_t kHidInterface = 0;
constexpr uint8_t kHidEndpoint = 1;
// The largest packet of a full-speed interrupt endpoint, and the size of the report described
// below, so that one report fills one packet.
constexpr uint16_t kHidPacketSize = 64;
// bInterval counts frames at full speed, and a frame lasts 1 ms.
constexpr uint8_t kHidPollIntervalMs = 10;
// The HID interface's one report: 64 vendor-defined bytes each way.
constexpr std::array<uint8_t, 25> kHidReportDescriptor = {
    0x06, 0x00, 0xFF,  // Usage Page (vendor defined 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x09, 0x01,        //   Usage (1)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
};
constexpr uint8_t kEndpointZero = 0;
// The full endpoint address as a request's wIndex carries it: number 1 with the direction bit set,
// 0x81.
constexpr uint8_t kHidInEndpoint = SimDescriptors::kEndpointIn | kHidEndpoint;
// Bit 7 marks the direction in bmRequestType and in an endpoint address alike, so one constant
// serves both.
constexpr uint8_t kDirectionBit = UsbRequestType::kDeviceToHost;
// GET_STATUS of the device, an interface or an endpoint: bus powered, no remote wake-up, not halted.
constexpr std::array<uint8_t, UsbStandardRequest::kStatusLength> kPlainStatus = {0, 0};
// No valid string descriptor is this short: its length and type bytes alone make two.
constexpr uint8_t kBadStringLength = 1;
// variantCode() copies up to this many bytes out of m_config.variant, which has to hold at least
// as many.
constexpr uint32_t kVariantCodeLength = 4;
// short-status: bStatus and bwPollTimeout, without bState and iString.
constexpr size_t kShortStatusLength = 4;

// The status outranks the timing: a stall that is also delayed is logged as a stall, and only a
// completed reply is told apart as late, unanswered or plain.
SimRequestLog::eResult logResult(const SimSetupReply& reply) {
    switch (reply.status) {
    case UsbTransferStatus::eCompleted: break;
    case UsbTransferStatus::eStall: return SimRequestLog::eResult::eStall;
    default: return SimRequestLog::eResult::eGone;
    }
    if (reply.timing.kind == SimAnswerTiming::eNever) return SimRequestLog::eResult::eNoAnswer;
    if (reply.timing.kind == SimAnswerTiming::eLate) return SimRequestLog::eResult::eLate;
    return SimRequestLog::eResult::eOk;
}

// The timing is left at its default, at once, which lets handleSetup() put m_timing in its place.
SimSetupReply answer(uint32_t length) { return {UsbTransferStatus::eCompleted, length, {}}; }
SimSetupReply stall() { return {UsbTransferStatus::eStall, 0, {}}; }

// Answers with as much of `bytes` as the request's data stage holds.
SimSetupReply answerWith(std::span<const uint8_t> bytes, const UsbSetupPacket& setup, uint8_t* data) {
    // A short request gets the start of the descriptor and a long one no more than there is: of
    // the 25-byte report descriptor, wLength 9 yields 9 bytes and wLength 255 yields 25. Without a
    // buffer the length is still reported.
    auto length = static_cast<uint32_t>(std::min<size_t>(setup.wLength, bytes.size()));
    if (data != nullptr) std::memcpy(data, bytes.data(), length);
    return answer(length);
}

// The type field is 0 for standard requests, 1 for class and 2 for vendor ones: 0x80 and 0x81
// pass, 0xA1 and 0xC0 do not.
bool isStandard(const UsbSetupPacket& setup) {
    return ((setup.bmRequestType >> UsbRequestType::kTypeShift) & UsbRequestType::kTypeMask) == 0;
}

// Serves both the configuration descriptor and the interface request for it, so the two give the
// same bytes, with the length taken from the report descriptor itself.
std::vector<uint8_t> hidDescriptor() {
    return SimDescriptors::hid({.wReportDescriptorLength = static_cast<uint16_t>(kHidReportDescriptor.size())});
}

}  // namespace

// The initialisers read m_config and not the moved-from parameter, so m_config has to be declared
// before m_current and m_state.
SimArdenQ32::SimArdenQ32(SimDeviceConfig config)
    : m_config(std::move(config)),
      m_current{m_config.dfuMode, m_config.revision, serialIn(m_config.dfuMode)},
      m_state(m_config.dfuMode ? DfuState::dfuIDLE : DfuState::appIDLE) {
    // This concerns the first start only: after a reboot refresh() begins with an idle state and
    // status OK.
    if (m_config.dfuMode && m_config.bootsInError) {
        // A controller whose last update failed starts its DFU mode with the firmware marked bad.
        m_state = DfuState::dfuERROR;
        m_status = DfuStatusCode::errFIRMWARE;
    }
}

// The fault eManifestAtOnce wins over both the configured value and eManifestSilent, since a
// device that is idle again at once is tolerant by definition.
bool SimArdenQ32::manifestationTolerant() const {
    if (m_config.hasFault(SimFault::eManifestAtOnce)) return true;
    return m_config.manifestationTolerant && !m_config.hasFault(SimFault::eManifestSilent);
}

// The configuration descriptor announces the same result that dfuDetach() and dfuGetStatus() act
// on, so what the device claims and what it does stay in step.
bool SimArdenQ32::willDetach() const {
    return !m_config.hasFault(SimFault::eNoWillDetach) && !m_config.hasFault(SimFault::eManifestSilent);
}

// ---- Presence on the bus

std::optional<uint64_t> SimArdenQ32::connection(GP::Clock::TimePoint now) {
    std::lock_guard lock(m_mutex);
    // Asking for the connection is enough to bring the device back, so a host that only scans the
    // bus sees it return.
    refresh(now);
    if (!m_present) return std::nullopt;
    return m_connection;
}

// There is no timer: a return takes place in the first call made at or after its time. With
// rebootMs 500 and a departure at 0, a call at 499 ms changes nothing and one at 500 ms attaches
// the device. Without a return time it stays away.
void SimArdenQ32::refresh(GP::Clock::TimePoint now) {
    if (m_present || !m_returnAt || now < *m_returnAt) return;
    m_present = true;
    m_returnAt.reset();
    m_current = m_returnAs;
    // Handles opened before the departure hold the old number and no longer match.
    ++m_connection;
    // What follows belongs to one attachment and must not leak into the next. m_image is kept on
    // purpose of receivedImage(), which can thus still be read after the reboot;
    // m_firmwareManifested is cleared by leaveForDfuMode() instead.
    m_state = m_current.dfuMode ? DfuState::dfuIDLE : DfuState::appIDLE;
    m_status = DfuStatusCode::OK;
    m_busyLeft = 0;
    m_statusErrorPending = false;
    m_lateStatus.reset();
    m_nextPollAllowed.reset();
    m_configuration = kConfigurationValue;  // the host configures every device it enumerates
    m_dfuSetting = 0;
}

// m_current is not touched here, so until refresh() swaps it the descriptor getters still describe
// the attachment that left. With forGood no return time is set and m_returnAs is never used.
void SimArdenQ32::leaveBus(GP::Clock::TimePoint now, Attachment comeBackAs, bool forGood) {
    m_present = false;
    m_returnAs = std::move(comeBackAs);
    if (forGood) {
        m_returnAt.reset();
    } else {
        m_returnAt = now + std::chrono::milliseconds(m_config.rebootMs);
    }
}

// A missing serial wins when both DFU faults are set. An empty result makes the device descriptor
// name no serial string and the string request stall; otherwise a serial "X1" becomes "X1-B" under
// eDfuNewSerial.
std::string SimArdenQ32::serialIn(bool dfuMode) const {
    if (dfuMode && m_config.hasFault(SimFault::eDfuNoSerial)) return {};
    if (dfuMode && m_config.hasFault(SimFault::eDfuNewSerial)) return m_config.serial + "-B";
    return m_config.serial;
}

void SimArdenQ32::leaveForDfuMode(GP::Clock::TimePoint now) {
    Attachment dfu = m_current;
    dfu.dfuMode = true;
    dfu.serial = serialIn(true);
    // Only a download that manifests in the coming DFU session may change the revision on the way
    // back.
    m_firmwareManifested = false;
    leaveBus(now, dfu, m_config.hasFault(SimFault::eNoDfuReturn));
}

void SimArdenQ32::leaveForRuntimeMode(GP::Clock::TimePoint now) {
    Attachment runtime = m_current;
    runtime.dfuMode = false;
    // A reset in the middle of a download also leads here, and then the old revision stays because
    // nothing was manifested.
    if (m_firmwareManifested && m_config.afterRevision) runtime.revision = *m_config.afterRevision;
    runtime.serial = serialIn(false);
    if (m_config.hasFault(SimFault::eRuntimeNewSerial)) runtime.serial += "-B";
    leaveBus(now, runtime, m_config.hasFault(SimFault::eNoRuntimeReturn));
}

// Only runtime mode has the MIDI function, so in DFU mode no interface has a kernel driver.
const char* SimArdenQ32::kernelDriverOf(unsigned interface) const {
    std::lock_guard lock(m_mutex);
    return !m_current.dfuMode && SimMidiFunction::isOwnInterface(interface) ? SimMidiFunction::kKernelDriver : nullptr;
}

bool SimArdenQ32::heldByAnotherProgram(unsigned interface) const {
    std::lock_guard lock(m_mutex);
    // The number is that of the current mode, so the fault blocks the DFU interface in runtime and
    // in DFU mode, and no other interface.
    return m_config.hasFault(SimFault::eInterfaceBusy) && interface == dfuInterfaceNumber();
}

bool SimArdenQ32::closedToThisUser() const {
    std::lock_guard lock(m_mutex);
    return m_config.hasFault(SimFault::eNoAccess);
}

void SimArdenQ32::unplug() {
    std::lock_guard lock(m_mutex);
    m_present = false;
    // This also calls off a reboot under way; otherwise refresh() would bring the unplugged device
    // back.
    m_returnAt.reset();
}

// ---- Descriptors

uint8_t SimArdenQ32::dfuInterfaceNumber() const { return m_current.dfuMode ? kDfuModeInterface : kRuntimeDfuInterface; }

// Takes the lock for outside callers. getDescriptor() calls the build functions directly because
// handleSetup() already holds m_mutex.
std::vector<uint8_t> SimArdenQ32::deviceDescriptor() const {
    std::lock_guard lock(m_mutex);
    return buildDeviceDescriptor();
}

std::vector<uint8_t> SimArdenQ32::configurationDescriptor() const {
    std::lock_guard lock(m_mutex);
    return buildConfigurationDescriptor();
}

std::string SimArdenQ32::serialNumber() const {
    std::lock_guard lock(m_mutex);
    return m_current.serial;
}

// The product id changes with the mode. A serial index of 0 means that there is no such string, in
// agreement with stringDescriptor(), which has none to give for an empty serial.
std::vector<uint8_t> SimArdenQ32::buildDeviceDescriptor() const {
    return SimDescriptors::device({
        .idVendor = kVendorId,
        .idProduct = m_current.dfuMode ? dfuModeProductIdOf(kRuntimeProductId) : kRuntimeProductId,
        .bcdDevice = m_current.revision,
        .iManufacturer = kManufacturerIndex,
        .iProduct = kProductIndex,
        .iSerialNumber = m_current.serial.empty() ? uint8_t{0} : kSerialNumberIndex,
    });
}

std::vector<uint8_t> SimArdenQ32::buildConfigurationDescriptor() const {
    // Uploading is not announced, and handleSetup() stalls an upload request like any unknown one.
    uint8_t attributes = UsbDescriptors::kDfuCanDownload;
    if (willDetach()) attributes |= UsbDescriptors::kDfuWillDetach;
    if (manifestationTolerant()) attributes |= UsbDescriptors::kDfuManifestationTolerant;

    std::vector<uint8_t> body;
    uint8_t interfaces = 0;
    auto append = [&body](const std::vector<uint8_t>& descriptor) {
        body.insert(body.end(), descriptor.begin(), descriptor.end());
    };
    if (!m_current.dfuMode) {
        // The controller's HID interface with its HID descriptor and interrupt IN endpoint.
        append(SimDescriptors::interface(
            {.bInterfaceNumber = kHidInterface, .bNumEndpoints = 1, .bInterfaceClass = UsbInterfaceClass::kHid}));
        append(hidDescriptor());
        append(SimDescriptors::endpoint({.bEndpointAddress = kHidInEndpoint,
                                         .bmAttributes = SimDescriptors::kInterruptTransfer,
                                         .wMaxPacketSize = kHidPacketSize,
                                         .bInterval = kHidPollIntervalMs}));
        ++interfaces;
    }
    // With several alternate settings the functional descriptor follows the last one.
    for (uint8_t setting = 0; setting < alternateSettings(dfuInterfaceNumber()); ++setting) {
        append(SimDescriptors::interface({
            .bInterfaceNumber = dfuInterfaceNumber(),
            .bAlternateSetting = setting,
            .bInterfaceClass = UsbInterfaceClass::kApplicationSpecific,
            .bInterfaceSubClass = UsbInterfaceClass::kDfuSubClass,
            .bInterfaceProtocol =
                m_current.dfuMode ? UsbInterfaceClass::kDfuModeProtocol : UsbInterfaceClass::kDfuRuntimeProtocol,
            .iInterface = kDfuInterfaceNameIndex,
        }));
    }
    append(SimDescriptors::dfuFunctional({.bmAttributes = attributes,
                                          .wDetachTimeOut = m_config.detachTimeout,
                                          .wTransferSize = m_config.transferSize}));
    // All alternate settings together count as one interface. Runtime mode thus reports 1 HID + 1
    // DFU + 2 MIDI = 4, and DFU mode reports 1 however many settings it offers.
    ++interfaces;
    if (!m_current.dfuMode) {
        // The controller's MIDI function, which the host's audio driver takes.
        append(SimMidiFunction::descriptors());
        interfaces += 2;
    }
    return SimDescriptors::configuration({.bNumInterfaces = interfaces}, body);
}

std::vector<uint8_t> SimArdenQ32::stringDescriptor(uint8_t index) const {
    // Bytes set by setStringDescriptor() come before everything else, the language list and an
    // absent serial included. An empty result, here or below, makes getDescriptor() stall.
    if (auto raw = m_rawStrings.find(index); raw != m_rawStrings.end()) return raw->second;
    // String 0 lists the languages: US English only.
    if (index == 0) return SimDescriptors::string(std::u16string(1, static_cast<char16_t>(kUsEnglishLanguageId)));
    std::string text;
    switch (index) {
    case kManufacturerIndex: text = kManufacturer; break;
    case kProductIndex: text = kProduct; break;
    case kSerialNumberIndex:
        if (m_current.serial.empty()) return {};  // no serial number string at all
        text = m_current.serial;
        break;
    case kDfuInterfaceNameIndex: text = kDfuInterfaceName; break;
    default: return {};
    }
    std::vector<uint8_t> d = SimDescriptors::string(GP::Utf16Text::fromUtf8(text));
    // A malformed length byte with the whole text behind it.
    if (index == kManufacturerIndex && m_config.hasFault(SimFault::eBadStringLength)) d[0] = kBadStringLength;
    return d;
}

bool SimArdenQ32::speaks(uint16_t languageId) const {
    // Strings come in the languages descriptor 0 lists; with none listed, in any.
    const std::vector<uint8_t> languages = stringDescriptor(0);
    std::span<const uint8_t> units = UsbStringDescriptor::textUnits(languages);
    if (units.empty()) return true;
    // The bound leaves out an odd byte at the end: of 5 bytes the units at 0 and 2 are read, and 4
    // + 2 exceeds 5.
    for (size_t at = 0; at + UsbStringDescriptor::kUnitSize <= units.size(); at += UsbStringDescriptor::kUnitSize) {
        if (LittleEndian::read16(&units[at]) == languageId) return true;
    }
    return false;
}

// The bytes hold for both modes and outlast reboots, since refresh() does not clear them.
void SimArdenQ32::setStringDescriptor(uint8_t index, std::vector<uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    m_rawStrings[index] = std::move(bytes);
}

// ---- Requests

SimSetupReply SimArdenQ32::handleSetup(uint64_t connection, const UsbSetupPacket& setup, uint8_t* data,
                                       GP::Clock::TimePoint now) {
    // One lock covers the whole request, so the state change and its log entry cannot be separated
    // by another call.
    std::lock_guard lock(m_mutex);
    // Has to come before the connection numbers are compared: a reboot that is due now must
    // already have made old handles stale.
    refresh(now);
    // This reply stands when the device is away or the handle belongs to an earlier connection.
    SimSetupReply reply{UsbTransferStatus::eNoDevice, 0, {}};
    // Manifesting, a silent controller answers nothing until the host resets it.
    const bool silent =
        m_current.dfuMode && m_state == DfuState::dfuMANIFEST && m_config.hasFault(SimFault::eManifestSilent);
    if (m_present && connection == m_connection && silent) {
        // The state stays dfuMANIFEST, so every further request meets the same silence until
        // busReset() takes the device off the bus.
        reply = {UsbTransferStatus::eCompleted, 0, SimAnswerTiming::never()};
    } else if (m_present && connection == m_connection) {
        // Class requests to an interface carry its number in wIndex, and it is compared with the
        // number the DFU interface has in the current mode.
        bool toDfuInterface = setup.wIndex == dfuInterfaceNumber();
        bool dfuRequest = setup.bmRequestType == UsbRequestType::ClassInterfaceOut ||
                          setup.bmRequestType == UsbRequestType::ClassInterfaceIn;
        if (isStandard(setup) && setup.bRequest == UsbRequest::GetDescriptor) {
            reply = getDescriptor(setup, data);
        } else if (isStandard(setup)) {
            reply = standardRequest(setup, data);
        } else if (setup.bmRequestType == UsbRequestType::VendorDeviceIn &&
                   setup.bRequest == UsbRequest::VendorVariantCode) {
            reply = variantCode(setup, data);
        } else if (dfuRequest && toDfuInterface && setup.bRequest == UsbRequest::DfuDetach) {
            reply = dfuDetach(now);
        } else if (dfuRequest && toDfuInterface && setup.bRequest == UsbRequest::DfuDnload) {
            reply = dfuDownload(setup, data, now);
        } else if (dfuRequest && toDfuInterface && setup.bRequest == UsbRequest::DfuGetStatus) {
            reply = dfuGetStatus(setup, data, now);
        } else if (dfuRequest && toDfuInterface && setup.bRequest == UsbRequest::DfuGetState) {
            reply = dfuGetState(setup, data);
        } else if (dfuRequest && toDfuInterface && setup.bRequest == UsbRequest::DfuAbort) {
            reply = dfuAbort();
        } else if (dfuRequest && toDfuInterface && setup.bRequest == UsbRequest::DfuClrStatus) {
            reply = dfuClearStatus();
        } else {
            reply = stall();
        }
        // The general timing replaces only replies that are due at once, stalls included. A status
        // held back for 200 ms keeps its 200 ms even when m_timing says 50, and a device that is
        // gone has no answer to delay.
        if (reply.status != UsbTransferStatus::eNoDevice && reply.timing.kind == SimAnswerTiming::eAtOnce) {
            reply.timing = m_timing;
        }
    }
    // wValue is a block number only in a download request, so the others are logged without one.
    // Requests that found no device are logged too.
    bool download = setup.bmRequestType == UsbRequestType::ClassInterfaceOut && setup.bRequest == UsbRequest::DfuDnload;
    m_log.append({UsbRequestLogEntry::requestName(setup),
                  download ? static_cast<int>(setup.wValue) : SimRequestLog::kNoBlock, setup.wLength, logResult(reply)},
                 now);
    return reply;
}

SimSetupReply SimArdenQ32::getDescriptor(const UsbSetupPacket& setup, uint8_t* data) const {
    if (setup.bmRequestType == UsbStandardRequest::InterfaceIn) return getInterfaceDescriptor(setup, data);
    if (setup.bmRequestType != UsbStandardRequest::DeviceIn) return stall();
    // wValue holds the type in its high byte: 0x0302 asks for string (3) number 2.
    auto type = static_cast<uint8_t>(setup.wValue >> 8);
    auto index = static_cast<uint8_t>(setup.wValue);  // the low byte
    std::vector<uint8_t> descriptor;
    if (type == UsbDescriptorType::Device && index == 0) descriptor = buildDeviceDescriptor();
    if (type == UsbDescriptorType::Configuration && index == 0) descriptor = buildConfigurationDescriptor();
    // String 0 is given whatever the language, because a host has to read it before it knows which
    // languages to ask for.
    if (type == UsbDescriptorType::String && (index == 0 || speaks(setup.wIndex))) descriptor = stringDescriptor(index);
    // Anything else is a request error, the device qualifier included: the controller runs at
    // full speed only.
    if (descriptor.empty()) return stall();
    return answerWith(descriptor, setup, data);
}

SimSetupReply SimArdenQ32::getInterfaceDescriptor(const UsbSetupPacket& setup, uint8_t* data) const {
    // Only the HID interface has class descriptors to give.
    if (m_current.dfuMode || setup.wIndex != kHidInterface) return stall();
    switch (static_cast<uint8_t>(setup.wValue >> 8)) {
    case UsbHidDescriptorType::Hid: return answerWith(hidDescriptor(), setup, data);
    case UsbHidDescriptorType::Report: return answerWith(kHidReportDescriptor, setup, data);
    default: return stall();
    }
}

uint8_t SimArdenQ32::alternateSettings(uint16_t interface) const {
    // A bootloader offers one setting per memory it writes; everything else has its default one.
    return m_current.dfuMode && interface == dfuInterfaceNumber() ? m_config.alternateSettings : 1;
}

bool SimArdenQ32::hasInterface(uint16_t number) const {
    return number == dfuInterfaceNumber() ||
           (!m_current.dfuMode && (number == kHidInterface || SimMidiFunction::isOwnInterface(number)));
}

// Endpoint zero exists in both directions, as 0x00 and 0x80, so it is compared without the
// direction bit. The others need the full address: 0x81 is the HID endpoint, while 0x01 does not
// match it.
bool SimArdenQ32::hasEndpoint(uint16_t address) const {
    const auto endpoint = static_cast<uint8_t>(address & ~kDirectionBit);
    return endpoint == kEndpointZero ||
           (!m_current.dfuMode && (address == kHidInEndpoint || SimMidiFunction::isOwnEndpoint(address)));
}

// The mask strips direction and type, which leaves the bare recipient; the "Out" constants have
// both at zero, so they match requests of either direction. While configuration 0 is selected no
// interface exists.
bool SimArdenQ32::recipientExists(const UsbSetupPacket& setup) const {
    switch (setup.bmRequestType & UsbRequestType::kRecipientMask) {
    case UsbStandardRequest::DeviceOut: return true;
    case UsbStandardRequest::InterfaceOut: return m_configuration != 0 && hasInterface(setup.wIndex);
    case UsbStandardRequest::EndpointOut: return hasEndpoint(setup.wIndex);
    default: return false;
    }
}

// The standard requests of USB 2.0 section 9.4 other than GET_DESCRIPTOR. Each stalls exactly
// where the standard calls for a request error.
SimSetupReply SimArdenQ32::standardRequest(const UsbSetupPacket& setup, uint8_t* data) {
    using namespace UsbStandardRequest;
    const bool in = setup.isDeviceToHost();
    switch (setup.bRequest) {
    case GetStatus:
        if (!in || setup.wValue != 0 || setup.wLength != kStatusLength || !recipientExists(setup)) return stall();
        return answerWith(kPlainStatus, setup, data);
    case ClearFeature:
    case SetFeature:
        // An endpoint's halt is the only feature: no remote wake-up, and no test mode at full speed.
        if (setup.bmRequestType != EndpointOut || setup.wValue != kEndpointHalt || !recipientExists(setup)) {
            return stall();
        }
        return answer(0);
    case GetConfiguration:
        if (setup.bmRequestType != DeviceIn || setup.wLength != 1) return stall();
        return answerWith(std::span<const uint8_t>(&m_configuration, 1), setup, data);
    case SetConfiguration:
        if (setup.bmRequestType != DeviceOut || setup.wValue > kConfigurationValue) return stall();
        // Configuration 0 is accepted and leaves the device unconfigured: requests to interfaces
        // that go through recipientExists() then stall until the host selects a configuration or
        // the device returns from a reboot.
        m_configuration = static_cast<uint8_t>(setup.wValue);
        return answer(0);
    case GetInterface: {
        if (setup.bmRequestType != InterfaceIn || setup.wLength != 1 || !recipientExists(setup)) return stall();
        // The span below points at this local value, which is fine because answerWith() copies the
        // byte before returning.
        const uint8_t setting = setup.wIndex == dfuInterfaceNumber() ? m_dfuSetting : 0;
        return answerWith(std::span<const uint8_t>(&setting, 1), setup, data);
    }
    case SetInterface:
        // With two settings, 0 and 1 pass and 2 stalls. alternateSettings() returns 1 for unknown
        // interfaces as well, so the check that the recipient exists is still needed for setting
        // 0.
        if (setup.bmRequestType != InterfaceOut || setup.wValue >= alternateSettings(setup.wIndex) ||
            !recipientExists(setup)) {
            return stall();
        }
        // Only the DFU interface has a setting to remember. GET_INTERFACE reports it back, while
        // dfuDownload() collects all blocks in the one image whichever setting is chosen.
        if (setup.wIndex == dfuInterfaceNumber()) m_dfuSetting = static_cast<uint8_t>(setup.wValue);
        return answer(0);
    default: return stall();
    }
}

SimSetupReply SimArdenQ32::variantCode(const UsbSetupPacket& setup, uint8_t* data) const {
    if (!m_config.variant) return stall();
    // The fault gives 3 bytes instead of 4, and a smaller wLength cuts either further: asked for
    // 2, the device returns 2.
    uint32_t length = m_config.hasFault(SimFault::eVariantShort) ? kVariantCodeLength - 1 : kVariantCodeLength;
    length = std::min<uint32_t>(length, setup.wLength);
    if (data != nullptr) std::memcpy(data, m_config.variant->data(), length);
    return answer(length);
}

SimSetupReply SimArdenQ32::dfuDetach(GP::Clock::TimePoint now) {
    if (m_current.dfuMode || m_config.hasFault(SimFault::eDetachFails)) return stall();
    // busReset() looks for this state to tell a reset that follows a detach request from an
    // ordinary one.
    m_state = DfuState::appDETACH;
    // Without bitWillDetach the controller waits in appDETACH for the host's bus reset.
    if (!willDetach()) return answer(0);
    // Otherwise it leaves the bus by itself and reboots into DFU mode, perhaps so fast that the
    // request's status stage never reaches the host.
    leaveForDfuMode(now);
    // The device has left in both cases; the fault only decides whether the host sees its request
    // complete or sees the device vanish under it.
    if (m_config.hasFault(SimFault::eDetachGone)) return {UsbTransferStatus::eNoDevice, 0, {}};
    return answer(0);
}

SimSetupReply SimArdenQ32::dfuDownload(const UsbSetupPacket& setup, const uint8_t* data, GP::Clock::TimePoint now) {
    if (!m_current.dfuMode) return stall();
    uint16_t block = setup.wValue;
    // A block is taken only when idle or between blocks, so after each one the host has to poll
    // the status until it reads dfuDNLOAD_IDLE. A block sent sooner ends in dfuERROR.
    if (m_state != DfuState::dfuIDLE && m_state != DfuState::dfuDNLOAD_IDLE) return fail(DfuStatusCode::errSTALLEDPKT);
    if (setup.wLength == 0) {
        // The empty block ends the download; without any data before it there is nothing to do.
        if (m_state == DfuState::dfuIDLE) return fail(DfuStatusCode::errNOTDONE);
        m_state = DfuState::dfuMANIFEST_SYNC;
        return answer(0);
    }
    if (setup.wLength > m_config.transferSize) return fail(DfuStatusCode::errSTALLEDPKT);
    // The faults at a block are tried before anything is stored: a block that vanishes or times
    // out leaves m_image, m_nextBlock and m_state as they were.
    if (m_config.hasFaultAtBlock(SimFault::eVanish, block)) {
        leaveBus(now, m_current, true);
        return {UsbTransferStatus::eNoDevice, 0, {}};
    }
    if (m_config.hasFaultAtBlock(SimFault::eDnloadTimeout, block)) {
        return {UsbTransferStatus::eCompleted, 0, SimAnswerTiming::never()};
    }

    // In dfuIDLE any block counts as the first of a new download. Until then the image of the
    // previous one stays readable.
    if (m_state == DfuState::dfuIDLE) {
        m_image.clear();  // a new download begins
        m_nextBlock = 0;
    }
    // The controller writes each block after the one before, whatever its length: a host may
    // send blocks shorter than wTransferSize. A block out of turn would leave a hole or write
    // over a block, so it is refused.
    if (block != m_nextBlock) return fail(DfuStatusCode::errSTALLEDPKT);
    // Numbering starts at 0 with each download: after blocks 0 and 1 only 2 is accepted.
    ++m_nextBlock;
    // Reads wLength bytes, so the caller has to pass a buffer of at least that size.
    m_image.insert(m_image.end(), data, data + setup.wLength);
    // The block itself is acknowledged; the write error shows in the next status answer. Setting
    // the flag anew for each block drops one that was never polled.
    m_statusErrorPending = m_config.hasFaultAtBlock(SimFault::eStatusError, block);
    if (auto late = m_config.faultAtBlock(SimFault::eLateStatus, block)) {
        m_lateStatus = std::chrono::milliseconds(late->ms);
    }
    // With busyPolls 2 the next three polls read dfuDNBUSY, dfuDNBUSY and dfuDNLOAD_IDLE.
    m_busyLeft = m_config.busyPolls;
    m_state = DfuState::dfuDNLOAD_SYNC;
    return answer(setup.wLength);
}

SimSetupReply SimArdenQ32::dfuGetStatus(const UsbSetupPacket& setup, uint8_t* data, GP::Clock::TimePoint now) {
    // The host has to wait out the bwPollTimeout of the last answer: after an answer at 100 ms
    // with a timeout of 20, a poll at 119 ms ends in dfuERROR and one at 120 ms is answered.
    if (m_config.hasFault(SimFault::eStrictPoll) && m_nextPollAllowed && now < *m_nextPollAllowed) {
        return fail(DfuStatusCode::errSTALLEDPKT);
    }
    DfuStatus status;
    bool rebootAfterAnswer = false;
    // Polling is what drives the device on: each case moves the state first, and the answer
    // reports the state after the move.
    switch (m_state) {
    case DfuState::dfuDNLOAD_SYNC:
    case DfuState::dfuDNBUSY:
        // A pending write error comes before the busy count, so it is reported at the first poll.
        if (m_statusErrorPending) {
            m_statusErrorPending = false;
            m_status = DfuStatusCode::errWRITE;
            m_state = DfuState::dfuERROR;
        } else if (m_busyLeft > 0 || m_config.hasFault(SimFault::eBusyForever)) {
            // Under eBusyForever this branch is also reached with nothing left, and the count must
            // not drop below zero.
            if (m_busyLeft > 0) --m_busyLeft;
            m_state = DfuState::dfuDNBUSY;
            status.bwPollTimeout = m_config.pollTimeoutMs;
        } else {
            m_state = DfuState::dfuDNLOAD_IDLE;
        }
        break;
    case DfuState::dfuMANIFEST_SYNC:
        // Fails before m_firmwareManifested is set, so this download does not bring the new
        // revision at the next reboot.
        if (m_config.hasFault(SimFault::eManifestError)) {
            m_status = DfuStatusCode::errFIRMWARE;
            m_state = DfuState::dfuERROR;
            break;
        }
        // Set for every way manifestation can go on. A silent device, for one, answers this poll
        // with dfuMANIFEST, then nothing, and still returns with the new revision once the host
        // resets it.
        m_firmwareManifested = true;
        if (m_config.hasFault(SimFault::eManifestAtOnce)) {
            m_state = DfuState::dfuIDLE;
            break;
        }
        // Manifestation starts; a device that is not manifestation tolerant and detaches by
        // itself reboots into the new firmware once it has answered.
        m_state = DfuState::dfuMANIFEST;
        status.bwPollTimeout = m_config.pollTimeoutMs;
        rebootAfterAnswer = !manifestationTolerant() && willDetach();
        break;
    case DfuState::dfuMANIFEST:
        // A tolerant device has finished manifesting and waits for more in dfuIDLE; one that
        // does not detach by itself waits for the host's bus reset.
        m_state = manifestationTolerant() ? DfuState::dfuIDLE : DfuState::dfuMANIFEST_WAIT_RESET;
        break;
    // Other states are reported unchanged: dfuERROR keeps giving its status code until the host
    // clears it, aside from a reset.
    default: break;
    }
    status.bStatus = m_status;
    status.bState = m_state;
    m_nextPollAllowed = now + std::chrono::milliseconds(status.bwPollTimeout);
    const auto bytes = status.toBytes();
    SimSetupReply reply = answerWith(
        std::span(bytes).first(m_config.hasFault(SimFault::eShortStatus) ? kShortStatusLength : DfuStatus::kSize),
        setup, data);
    // Only the first status answer after the block is late. The state has already moved on, so the
    // change stands even if the host gives up waiting.
    if (m_lateStatus) {
        // Busy erasing, the controller holds the answer back.
        reply.timing = SimAnswerTiming::after(*m_lateStatus);
        m_lateStatus.reset();
    }
    // Comes after the reply is built, so this poll still reads dfuMANIFEST and the next one finds
    // the device gone.
    if (rebootAfterAnswer) leaveForRuntimeMode(now);
    return reply;
}

// Unlike a status request this moves nothing: a host that polled the state alone would read
// dfuDNLOAD_SYNC after a block for good.
SimSetupReply SimArdenQ32::dfuGetState(const UsbSetupPacket& setup, uint8_t* data) const {
    if (setup.wLength < 1) return stall();
    if (data != nullptr) data[0] = m_state;
    return answer(1);
}

// An error has to be cleared with DfuClrStatus first. The blocks received so far stay in m_image
// until the next download, which begins again at block 0.
SimSetupReply SimArdenQ32::dfuAbort() {
    if (!m_current.dfuMode || m_state == DfuState::dfuERROR) return stall();
    m_state = DfuState::dfuIDLE;
    m_status = DfuStatusCode::OK;
    m_busyLeft = 0;
    return answer(0);
}

// Leads back to dfuIDLE and not to the block that failed, so the host has to send the whole image
// again.
SimSetupReply SimArdenQ32::dfuClearStatus() {
    if (m_state != DfuState::dfuERROR) return stall();
    m_state = DfuState::dfuIDLE;
    m_status = DfuStatusCode::OK;
    return answer(0);
}

// The host sees just a stall; the reason waits in m_status for its next status request. Further
// downloads and aborts are refused until the error is cleared or the device reboots.
SimSetupReply SimArdenQ32::fail(uint8_t status) {
    m_status = status;
    m_state = DfuState::dfuERROR;
    return stall();
}

UsbTransferStatus SimArdenQ32::busReset(uint64_t connection, GP::Clock::TimePoint now) {
    std::lock_guard lock(m_mutex);
    refresh(now);
    bool reached = m_present && connection == m_connection;
    // The log tells whether the reset reached the device. One that makes it re-enumerate is thus
    // logged as eOk although the caller gets eNoDevice.
    m_log.append({ControlCode::name(ControlCode::DfuReset), SimRequestLog::kNoBlock, 0,
                  reached ? SimRequestLog::eResult::eOk : SimRequestLog::eResult::eGone},
                 now);
    if (!reached) return UsbTransferStatus::eNoDevice;
    // A reset that makes the controller re-enumerate ends with the device gone from the bus, as
    // a real host sees it.
    if (m_current.dfuMode) {
        // Any DFU state ends here, dfuERROR and a silent manifestation included. Whether the
        // firmware was manifested decides the revision.
        leaveForRuntimeMode(now);
        return UsbTransferStatus::eNoDevice;
    }
    if (m_state == DfuState::appDETACH) {
        leaveForDfuMode(now);
        return UsbTransferStatus::eNoDevice;
    }
    // A runtime device that was not asked to detach stays attached under the same connection
    // number, so open handles remain usable.
    return UsbTransferStatus::eCompleted;
}

// ---- The test side

std::vector<uint8_t> SimArdenQ32::receivedImage() const {
    std::lock_guard lock(m_mutex);
    return m_image;
}

// Applies from the next request on, and to each one until it is set again.
void SimArdenQ32::setAnswerTiming(SimAnswerTiming timing) {
    std::lock_guard lock(m_mutex);
    m_timing = timing;
}

}  // namespace Orv::Keel2
