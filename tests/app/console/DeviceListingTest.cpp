#include "app/console/DeviceListing.h"
#include "app/console/SimulatedControllers.h"
#include "keel2/ErrorCodes.h"
#include "keel2/ProductIds.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/SimArdenQ32.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Orv {
namespace {

// A bus with one controller that this user may not open, as a device node without access gives.
class LockedBus : public Keel2::UsbTransport {
public:
    std::vector<Keel2::UsbDeviceSummary> devices() override {
        using Keel2::UsbInterfaceClass::kApplicationSpecific, Keel2::UsbInterfaceClass::kDfuSubClass;
        constexpr uint8_t kInterface = 1;
        constexpr uint16_t kDetachTimeOut = 10;
        constexpr uint16_t kTransferSize = 64;
        constexpr uint16_t kRevision = 0x0044;
        Keel2::UsbInterfaceSummary dfu{
            kInterface, kApplicationSpecific, kDfuSubClass, Keel2::UsbInterfaceClass::kDfuRuntimeProtocol,
            Keel2::UsbDfuFunctional{Keel2::UsbDescriptors::kDfuCanDownload | Keel2::UsbDescriptors::kDfuWillDetach,
                                    kDetachTimeOut, kTransferSize}};
        return {{"bus001-port2",
                 {Keel2::kVendorId, Keel2::kRuntimeProductId, kRevision, Keel2::SimArdenQ32::kManufacturerIndex,
                  Keel2::SimArdenQ32::kProductIndex, Keel2::SimArdenQ32::kSerialNumberIndex},
                 {dfu}}};
    }
    uint32_t open(const std::string&, int, std::unique_ptr<Keel2::UsbTransportDevice>&) override {
        return Keel2::ErrorCode::kAccessDenied;
    }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DeviceListing, ShowsIdentityAndAcceptance) {
    std::string error;
    SimulatedControllers simulation({*Keel2::SimDeviceConfig::parse("serial=AQ32-0001", error)}, 100);
    std::ostringstream out;
    EXPECT_EQ(DeviceListing::run(out), 0);
    const std::string text = out.str();
    size_t dfu = text.find("Vendor DFU interfaces");
    ASSERT_NE(dfu, std::string::npos);
    EXPECT_TRUE(contains(text.substr(dfu), "serial \"AQ32-0001\""));
    EXPECT_TRUE(contains(text.substr(dfu), "revision 0.4.4"));
    EXPECT_TRUE(contains(text.substr(dfu), "accepted by the Arden Q32 Dfu filter (run-time mode)"));
}

TEST(DeviceListing, SaysWhyADeviceCannotBeOpened) {
    Keel2::UsbDfuDriver::useTransport(std::make_shared<LockedBus>());
    std::ostringstream out;
    EXPECT_EQ(DeviceListing::run(out), 0);
    Keel2::UsbDfuDriver::useTransport(nullptr);
    EXPECT_TRUE(contains(out.str(), "cannot open: permission denied")) << out.str();
    EXPECT_TRUE(contains(out.str(), "vendor 3a71, product 0a30, revision 0.4.4")) << "the numbers come from the path";
    EXPECT_TRUE(contains(out.str(), "not accepted by the Arden Q32 Dfu filter (run-time mode)"));
}

}  // namespace
}  // namespace Orv
