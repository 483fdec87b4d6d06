#pragma once

#include "gp/time/Clock.h"
#include "keel2/drivers/UsbSetupPacket.h"
#include "keel2/drivers/UsbTransferStatus.h"
#include "keel2/drivers/sim/SimAnswerTiming.h"
#include "keel2/drivers/sim/SimDeviceConfig.h"
#include "keel2/drivers/sim/SimRequestLog.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// How the simulated controller answered one setup packet.
struct SimSetupReply {
    UsbTransferStatus status = UsbTransferStatus::eCompleted;
    uint32_t length = 0;  // bytes of the data stage written (device to host) or taken
    SimAnswerTiming timing;
};

// The simulated Arden Q32: a USB device model that answers setup packets.
//
// It has the controller's descriptors (device, configuration with a HID interface, a DFU
// run-time interface and a USB MIDI function, or a single DFU-mode interface, the DFU functional
// descriptor, the HID and report descriptors, strings), answers the standard requests of a full-speed device (USB 2.0
// chapter 9: a stall only for a request error), the DFU 1.1 class requests with the device side
// of the DFU state machine, and the vendor request 0xB3 with its variant code. A detach makes it
// leave the bus and come back in DFU mode (product id with the low four bits 2); manifestation
// or a reset in DFU mode makes it come back in run-time mode. It keeps the image it received,
// logs every request and injects the faults of its configuration.
//
// The model knows nothing of the bus that carries its packets: an in-process bus today, an
// emulated kernel device tomorrow. Time is program time (GP::Clock) handed in by the caller, so
// the controller's reboots follow the clock's speed-up. Every operation is thread-safe.
class SimArdenQ32 {
public:
    static constexpr uint8_t kRuntimeDfuInterface = 1;
    static constexpr uint8_t kDfuModeInterface = 0;
    static constexpr uint8_t kManufacturerIndex = 1;
    static constexpr uint8_t kProductIndex = 2;
    static constexpr uint8_t kSerialNumberIndex = 3;
    static constexpr uint8_t kDfuInterfaceNameIndex = 4;
    static constexpr uint8_t kConfigurationValue = 1;
    static constexpr const char* kManufacturer = "Orv";
    static constexpr const char* kProduct = "Arden Q32";
    static constexpr const char* kDfuInterfaceName = "Arden Q32 Firmware Update";

    explicit SimArdenQ32(SimDeviceConfig config);
    SimArdenQ32(const SimArdenQ32&) = delete;
    SimArdenQ32& operator=(const SimArdenQ32&) = delete;

    // ---- The bus side

    // The number of the controller's current attachment to the bus, or nothing while it is away.
    // It changes every time the controller re-enumerates, so handles of an earlier attachment
    // fail as on a real bus.
    std::optional<uint64_t> connection(GP::Clock::TimePoint now);

    std::vector<uint8_t> deviceDescriptor() const;
    std::vector<uint8_t> configurationDescriptor() const;
    // The serial number of the present attachment, as its string descriptor carries it.
    std::string serialNumber() const;

    // Answers one setup packet of the given attachment. `data` holds setup.wLength bytes.
    SimSetupReply handleSetup(uint64_t connection, const UsbSetupPacket& setup, uint8_t* data,
                              GP::Clock::TimePoint now);

    // A USB bus reset: ends appDETACH by moving to DFU mode, and leaves DFU mode for run-time mode.
    UsbTransferStatus busReset(uint64_t connection, GP::Clock::TimePoint now);

    // ---- The test side

    SimRequestLog& requestLog() { return m_log; }
    const SimDeviceConfig& config() const { return m_config; }

    // The image as the downloaded blocks placed it, each block after the one before.
    std::vector<uint8_t> receivedImage() const;

    // Applies to every later answer that the faults do not decide.
    void setAnswerTiming(SimAnswerTiming timing);
    // Replaces a string descriptor by raw bytes, to feed the host malformed strings.
    void setStringDescriptor(uint8_t index, std::vector<uint8_t> bytes);
    // Pulls the plug: the controller leaves the bus for good.
    void unplug();

    // ---- The host side of the bus

    // Whether another program on the host holds the interface, so that a claim of it by the
    // program under test is refused as busy.
    bool heldByAnotherProgram(unsigned interface) const;
    // Whether its device node is closed to the program under test, so that every open is refused.
    bool closedToThisUser() const;
    // The kernel driver that binds the interface as soon as the controller enumerates (the
    // audio driver takes its MIDI interfaces); null for none.
    const char* kernelDriverOf(unsigned interface) const;

private:
    struct Attachment {
        bool dfuMode = false;
        uint16_t revision = 0;
        std::string serial;
    };

    void refresh(GP::Clock::TimePoint now);
    void leaveBus(GP::Clock::TimePoint now, Attachment comeBackAs, bool forGood);
    // The serial number an attachment in that mode reports; empty for none at all.
    std::string serialIn(bool dfuMode) const;
    void leaveForDfuMode(GP::Clock::TimePoint now);
    void leaveForRuntimeMode(GP::Clock::TimePoint now);
    uint8_t dfuInterfaceNumber() const;
    bool manifestationTolerant() const;
    // bitWillDetach: the controller leaves the bus by itself after a detach and manifestation.
    bool willDetach() const;
    std::vector<uint8_t> buildDeviceDescriptor() const;
    std::vector<uint8_t> buildConfigurationDescriptor() const;
    std::vector<uint8_t> stringDescriptor(uint8_t index) const;
    // Whether string descriptors are answered in that language.
    bool speaks(uint16_t languageId) const;

    uint8_t alternateSettings(uint16_t interface) const;
    bool hasInterface(uint16_t number) const;
    bool hasEndpoint(uint16_t address) const;
    bool recipientExists(const UsbSetupPacket& setup) const;

    SimSetupReply getDescriptor(const UsbSetupPacket& setup, uint8_t* data) const;
    SimSetupReply getInterfaceDescriptor(const UsbSetupPacket& setup, uint8_t* data) const;
    SimSetupReply standardRequest(const UsbSetupPacket& setup, uint8_t* data);
    SimSetupReply variantCode(const UsbSetupPacket& setup, uint8_t* data) const;
    SimSetupReply dfuDetach(GP::Clock::TimePoint now);
    SimSetupReply dfuDownload(const UsbSetupPacket& setup, const uint8_t* data, GP::Clock::TimePoint now);
    SimSetupReply dfuGetStatus(const UsbSetupPacket& setup, uint8_t* data, GP::Clock::TimePoint now);
    SimSetupReply dfuGetState(const UsbSetupPacket& setup, uint8_t* data) const;
    SimSetupReply dfuAbort();
    SimSetupReply dfuClearStatus();
    SimSetupReply fail(uint8_t status);

    const SimDeviceConfig m_config;
    SimRequestLog m_log;

    mutable std::mutex m_mutex;
    Attachment m_current;
    bool m_present = true;
    uint64_t m_connection = 1;
    std::optional<GP::Clock::TimePoint> m_returnAt;  // nothing while present or gone for good
    Attachment m_returnAs;

    uint8_t m_configuration = kConfigurationValue;  // 0: unconfigured
    uint8_t m_dfuSetting = 0;                       // the DFU interface's alternate setting
    uint8_t m_state;
    uint8_t m_status = 0;
    uint32_t m_busyLeft = 0;
    uint16_t m_nextBlock = 0;  // the number the next block of the download must carry
    bool m_statusErrorPending = false;
    std::optional<GP::Clock::Duration> m_lateStatus;  // the delay of the next status answer
    bool m_firmwareManifested = false;
    std::optional<GP::Clock::TimePoint> m_nextPollAllowed;  // after a status with a bwPollTimeout
    std::vector<uint8_t> m_image;

    SimAnswerTiming m_timing;
    std::map<uint8_t, std::vector<uint8_t>> m_rawStrings;
};

}  // namespace Orv::Keel2
