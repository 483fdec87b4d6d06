/*
 * Checks how a factory turns scans and device broadcasts into arrival and removal callbacks. A
 * scan sets the filter, goes through the interfaces on the simulated bus and remembers each path
 * together with whether the filter accepted it. Later changes are passed straight to osImpl() or,
 * if the scan was asked to listen, come through the notification registry. The fixture's callbacks
 * only record, so the tests compare the recorded paths with the table of known devices.
 */
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceNotifications.h"
#include "gp/text/WideText.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/USBDeviceFactory.h"
#include "keel2/USBDeviceFactoryOSImpl.h"
#include "tests/keel2/SimulatedBusFixture.h"

#include <gtest/gtest.h>

namespace Orv::Keel2 {
namespace {

class USBDeviceFactoryTest : public SimulatedBusFixture {
protected:
    void SetUp() override {
        SimulatedBusFixture::SetUp();
        GP::DeviceNotifications::startDeviceNotifications(0x4F4C554D, false);
        m_factory.setCallbacks(
            [this](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) {
                m_arrived.push_back(handle.path);
                m_lastFilter = filter;
            },
            [this](const USBDeviceOSHandle& handle, const USBDeviceFilter&) { m_removed.push_back(handle.path); });
    }

    void TearDown() override {
        // The factory is stopped while the registry it may be listening to and the bus are still
        // in place.
        m_factory.stop();
        GP::DeviceNotifications::stopDeviceNotifications();
        SimulatedBusFixture::TearDown();
    }

    // Spells a path as another source might, to show that case does not matter.
    static std::wstring upperCase(std::wstring text) {
        for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
        return text;
    }

    USBDeviceFactory m_factory;
    std::vector<std::wstring> m_arrived;
    std::vector<std::wstring> m_removed;
    USBDeviceFilter m_lastFilter;
};

TEST_F(USBDeviceFactoryTest, ScanCallsBackForAcceptedDevices) {
    plugIn("serial=AQ32-0001");
    plugIn("serial=AQ32-0002,mode=dfu");
    EXPECT_TRUE(m_factory.scan(kArdenQDfuFilter, false));
    EXPECT_TRUE(m_factory.isActive());
    ASSERT_EQ(m_arrived.size(), 1u) << "the DFU-mode controller has another product id";
    EXPECT_EQ(m_arrived[0], pathsOf(GP::kVendorDfuInterfaceClass)[0]);
    EXPECT_EQ(m_lastFilter.productId, kRuntimeProductId);
    // The table holds the refused controller as well as the accepted one.
    EXPECT_EQ(m_factory.osImpl().knownDevices().size(), 2u);

    USBDeviceFilter dfuMode = kArdenQDfuFilter;
    dfuMode.productId = dfuModeProductIdOf(kRuntimeProductId);
    EXPECT_TRUE(m_factory.scan(dfuMode, false));
    // One callback from the first scan and one from this one: the runtime controller is now the
    // one refused, otherwise the count would be 3.
    EXPECT_EQ(m_arrived.size(), 2u);
    m_factory.stop();
    EXPECT_FALSE(m_factory.isActive());
    // Stopping also forgets the devices, so a later scan starts from an empty table.
    EXPECT_TRUE(m_factory.osImpl().knownDevices().empty());
}

TEST_F(USBDeviceFactoryTest, PathsThatDifferInCaseAreOneDevice) {
    plugIn();
    ASSERT_TRUE(m_factory.scan(kArdenQDfuFilter, false));
    std::wstring path = pathsOf(GP::kVendorDfuInterfaceClass)[0];
    // The path is brought to lower case before the lookup, so this finds the existing entry: the
    // table stays at one device while the callback runs a second time.
    m_factory.osImpl().handleArrival(upperCase(path));
    EXPECT_EQ(m_factory.osImpl().knownDevices().size(), 1u);
    ASSERT_EQ(m_arrived.size(), 2u) << "a repeated arrival is evaluated again";
    EXPECT_EQ(m_arrived[1], path) << "callbacks get the lower-case path";
    m_factory.osImpl().handleRemoval(upperCase(path));
    EXPECT_EQ(m_removed, std::vector<std::wstring>{path});
    EXPECT_TRUE(m_factory.osImpl().knownDevices().empty());
}

TEST_F(USBDeviceFactoryTest, RemovalOfAnUnacceptedDeviceCallsNothingAndForgetsIt) {
    plugIn();
    USBDeviceFilter other = kArdenQDfuFilter;
    // A product id the plugged-in controller does not have.
    other.productId = 0x0A20;
    ASSERT_TRUE(m_factory.scan(other, false));
    ASSERT_EQ(m_factory.osImpl().knownDevices().size(), 1u);
    // The mapped value tells whether the filter accepted the device; with false, its removal only
    // erases the entry.
    EXPECT_FALSE(m_factory.osImpl().knownDevices().begin()->second);
    m_factory.osImpl().handleRemoval(pathsOf(GP::kVendorDfuInterfaceClass)[0]);
    EXPECT_TRUE(m_arrived.empty());
    EXPECT_TRUE(m_removed.empty());
    EXPECT_TRUE(m_factory.osImpl().knownDevices().empty());
}

TEST_F(USBDeviceFactoryTest, UnparsableClassLeavesThePreviousFilter) {
    plugIn();
    ASSERT_TRUE(m_factory.scan(kArdenQDfuFilter, false));
    // Only the class text is unusable. It is parsed before the filter is replaced, so the old
    // filter stays, but the factory is no longer active.
    USBDeviceFilter broken{USBDeviceFilter::Driver, kVendorId, 1, "{not-a-guid}", ""};
    EXPECT_FALSE(m_factory.scan(broken, false));
    EXPECT_FALSE(m_factory.isActive());
    EXPECT_EQ(m_factory.osImpl().filter().interfaceGuid, kArdenQDfuFilter.interfaceGuid);
    // The one arrival is from the first scan.
    EXPECT_EQ(m_arrived.size(), 1u);
}

TEST_F(USBDeviceFactoryTest, ScanWithoutTransportFails) {
    // A process without a bus (libusb cannot start, say): a scan that cannot list calls nothing.
    UsbDfuDriver::TransportGuard noBus(nullptr);
    // The guard puts a null transport in place of the fixture's bus until the end of this scope.
    EXPECT_FALSE(m_factory.scan(kArdenQDfuFilter, false));
    EXPECT_TRUE(m_arrived.empty());
}

TEST_F(USBDeviceFactoryTest, ListeningFactoryFollowsBroadcastsOfItsClass) {
    plugIn();
    ASSERT_TRUE(m_factory.scan(kArdenQDfuFilter, true));
    EXPECT_TRUE(m_factory.osImpl().isListening());
    std::wstring path = pathsOf(GP::kVendorDfuInterfaceClass)[0];

    // The path is that of the known device, so the class alone decides that nothing happens.
    GP::DeviceNotifications::deliver({1, GP::DeviceInterfaceBroadcast{GP::kHidInterfaceClass, path}});
    EXPECT_TRUE(m_removed.empty()) << "a broadcast of another class is ignored";
    GP::DeviceNotifications::deliver({1, GP::DeviceInterfaceBroadcast{GP::kVendorDfuInterfaceClass, path}});
    EXPECT_EQ(m_removed.size(), 1u);
    GP::DeviceNotifications::deliver({0, GP::DeviceInterfaceBroadcast{GP::kVendorDfuInterfaceClass, upperCase(path)}});
    // One arrival from the scan and one from the broadcast, whose upper-case path is accepted as
    // well.
    EXPECT_EQ(m_arrived.size(), 2u);

    m_factory.stop();
    EXPECT_FALSE(m_factory.osImpl().isListening());
    // The registry itself still runs here, so it is the factory that no longer takes part.
    GP::DeviceNotifications::deliver({1, GP::DeviceInterfaceBroadcast{GP::kVendorDfuInterfaceClass, path}});
    EXPECT_EQ(m_removed.size(), 1u) << "a stopped factory no longer listens";
}

}  // namespace
}  // namespace Orv::Keel2
