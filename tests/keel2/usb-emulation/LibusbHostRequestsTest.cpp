/*
 * Checks the emulated USB node from the side of a plain libusb program. Each test starts with one
 * newly plugged controller and a libusb context and handle of its own, which are closed in reverse
 * order afterwards. One test sends control transfers and compares the byte count or the stall that
 * comes back. The other goes through the calls that the kernel answers for the program, then lets
 * an interrupt transfer time out and reads the node's URB counters to see that nothing stayed
 * behind.
 */
#include "keel2/ProductIds.h"
#include "keel2/drivers/sim/UsbStandardRequests.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"

#include <gtest/gtest.h>

#include <libusb.h>

#include <string>
#include <vector>

namespace Orv::Keel2 {
namespace {

// What any libusb program does with the controller, through libusb's own calls on a context of
// its own: the standard requests a host sends, and those the kernel sends on the program's behalf.
class LibusbHostRequests : public UsbEmulationFixture {
protected:
    // libusb takes a time-out of 0 as no limit, so this must stay above zero for a lost answer to
    // fail the test instead of hanging it.
    static constexpr unsigned kTimeoutMs = 1000;
    static constexpr unsigned kReportWaitMs = 50;
    static constexpr uint8_t kHidInterface = 0;
    static constexpr uint8_t kRuntimeDfuInterface = SimArdenQ32::kRuntimeDfuInterface;
    static constexpr uint8_t kMissingInterface = 5;
    // Bit 7 of an endpoint address is the direction: 0x81 is endpoint 1 towards the host, 0x03
    // would be endpoint 3 away from it.
    static constexpr uint8_t kHidEndpoint = 0x81;
    static constexpr uint8_t kMissingEndpoint = 0x03;  // 0x02 and 0x82 are the MIDI endpoints

    void SetUp() override {
        UsbEmulationFixture::SetUp();
        plugIn("serial=AQ32-0011");
        // The controller is plugged in before this, so the context's first scan finds it and no
        // hotplug event has to be awaited.
        ASSERT_EQ(libusb_init(&m_context), 0);
        m_handle = libusb_open_device_with_vid_pid(m_context, kVendorId, kRuntimeProductId);
        ASSERT_NE(m_handle, nullptr) << "libusb opens the controller";
    }

    void TearDown() override {
        // A fatal assertion in SetUp skips the test body but not this method, so either pointer
        // may still be null. libusb needs the handle closed before its context goes.
        if (m_handle != nullptr) libusb_close(m_handle);
        if (m_context != nullptr) libusb_exit(m_context);
        UsbEmulationFixture::TearDown();
    }

    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
};

TEST_F(LibusbHostRequests, StandardRequestsAnswerOrStallAsUsb2Says) {
    using namespace UsbStandardRequest;
    constexpr int kStall = LIBUSB_ERROR_PIPE;
    // The high byte of wValue is the descriptor type and the low byte its index: 0x0600 asks for
    // type 6, index 0.
    constexpr uint16_t kDeviceQualifier = 0x0600;
    constexpr uint16_t kReportDescriptor = UsbHidDescriptorType::Report << 8;
    constexpr uint16_t kRemoteWakeup = 1;
    // The request allows 256 bytes; the device ends the data stage early and libusb returns the 25
    // that arrived.
    constexpr int kReportLength = 25;
    struct Case {
        const char* what;
        uint8_t requestType;
        uint8_t request;
        uint16_t value;
        uint16_t index;
        uint16_t length;
        int expected;  // bytes answered, or the stall
    };
    // Rows for something missing stand beside rows for the same request that succeed, so a model
    // that answered or stalled everything would fail. An expected 0 is success without a data
    // stage, not an error.
    const Case cases[] = {
        {"status of the device", DeviceIn, GetStatus, 0, 0, kStatusLength, kStatusLength},
        {"status of the DFU interface", InterfaceIn, GetStatus, 0, kRuntimeDfuInterface, kStatusLength, kStatusLength},
        {"status of a missing interface", InterfaceIn, GetStatus, 0, kMissingInterface, kStatusLength, kStall},
        {"status of the HID endpoint", EndpointIn, GetStatus, 0, kHidEndpoint, kStatusLength, kStatusLength},
        {"status of a missing endpoint", EndpointIn, GetStatus, 0, kMissingEndpoint, kStatusLength, kStall},
        {"the device qualifier of a full-speed device", DeviceIn, UsbRequest::GetDescriptor, kDeviceQualifier, 0, 10,
         kStall},
        {"the HID report descriptor", InterfaceIn, UsbRequest::GetDescriptor, kReportDescriptor, kHidInterface, 256,
         kReportLength},
        {"a report descriptor of the DFU interface", InterfaceIn, UsbRequest::GetDescriptor, kReportDescriptor,
         kRuntimeDfuInterface, 256, kStall},
        {"the configuration", DeviceIn, GetConfiguration, 0, 0, 1, 1},
        {"the HID interface's setting", InterfaceIn, GetInterface, 0, kHidInterface, 1, 1},
        {"remote wake-up the device does not have", DeviceOut, SetFeature, kRemoteWakeup, 0, 0, kStall},
        {"a halt of the HID endpoint", EndpointOut, ClearFeature, kEndpointHalt, kHidEndpoint, 0, 0},
        {"an alternate setting the interface does not have", InterfaceOut, SetInterface, 1, kHidInterface, 0, kStall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> data(c.length);
        EXPECT_EQ(libusb_control_transfer(m_handle, c.requestType, c.request, c.value, c.index, data.data(), c.length,
                                          kTimeoutMs),
                  c.expected);
    }

    // The DFU interface's name.
    unsigned char text[64] = {};
    // The result is negative on failure and otherwise the length of the text, so this also rejects
    // an empty name.
    ASSERT_GT(libusb_get_string_descriptor_ascii(m_handle, SimArdenQ32::kDfuInterfaceNameIndex, text, sizeof text), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(text), SimArdenQ32::kDfuInterfaceName);
}

TEST_F(LibusbHostRequests, KernelRequestsCheckedAgainstTheConfiguration) {
    EXPECT_EQ(libusb_get_device_speed(libusb_get_device(m_handle)), LIBUSB_SPEED_FULL);
    int configuration = 0;
    EXPECT_EQ(libusb_get_configuration(m_handle, &configuration), 0);
    EXPECT_EQ(configuration, SimArdenQ32::kConfigurationValue);
    // Done before the first claim, because the kernel refuses to set a configuration while an
    // interface is claimed.
    EXPECT_EQ(libusb_set_configuration(m_handle, SimArdenQ32::kConfigurationValue), 0);
    EXPECT_EQ(libusb_kernel_driver_active(m_handle, kHidInterface), 0) << "no driver is bound";
    EXPECT_EQ(libusb_detach_kernel_driver(m_handle, kHidInterface), LIBUSB_ERROR_NOT_FOUND);

    EXPECT_EQ(libusb_claim_interface(m_handle, kMissingInterface), LIBUSB_ERROR_NOT_FOUND);
    // libusb itself answers "not found" for an alternate setting on an unclaimed interface.
    // Without this claim the refusal of setting 1 below would pass without asking the kernel.
    ASSERT_EQ(libusb_claim_interface(m_handle, kRuntimeDfuInterface), 0);
    auto node = m_testbed->attachments(m_port).back();
    EXPECT_EQ(libusb_set_interface_alt_setting(m_handle, kRuntimeDfuInterface, 0), 0);
    EXPECT_EQ(libusb_set_interface_alt_setting(m_handle, kRuntimeDfuInterface, 1), LIBUSB_ERROR_NOT_FOUND)
        << "the kernel refuses a setting the configuration does not list";
    EXPECT_EQ(libusb_clear_halt(m_handle, kHidEndpoint), 0);
    EXPECT_EQ(libusb_clear_halt(m_handle, kMissingEndpoint), LIBUSB_ERROR_NOT_FOUND);
    EXPECT_EQ(libusb_release_interface(m_handle, kRuntimeDfuInterface), 0);

    // The HID interface has no report to give: libusb's time-out discards the interrupt URB.
    ASSERT_EQ(libusb_claim_interface(m_handle, kHidInterface), 0);
    unsigned char report[64];
    int got = 0;
    // The synchronous call returns only after the timed-out URB has been cancelled and reaped, so
    // the counters can be read at once. Nothing earlier on this node was discarded, hence exactly
    // one.
    EXPECT_EQ(libusb_interrupt_transfer(m_handle, kHidEndpoint, report, sizeof report, &got, kReportWaitMs),
              LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(node->urbsInFlight(), 0u);
    EXPECT_EQ(node->discardedUrbs(), 1u);
}

}  // namespace
}  // namespace Orv::Keel2
