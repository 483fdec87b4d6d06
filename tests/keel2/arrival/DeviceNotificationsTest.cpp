/*
 * Feeds hand-made messages to the process-wide notification registry through deliver() and checks
 * which listeners, volume observers and drive entries respond, and in what order. The fixture
 * starts the registry before each test and stops it afterwards. Its recording listeners all write
 * into one vector, so the order of calls between listeners shows as well as the calls themselves.
 * Listeners do not survive a stop, so a test that restarts the registry has to add them again.
 */
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceNotificationHelper.h"
#include "gp/notify/DeviceNotifications.h"
#include "gp/notify/MountedDrives.h"
#include "gp/notify/VolumeList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Orv::GP {
namespace {

// Records every call as a short line and runs an optional action from inside its interface call.
class RecordingListener : public DeviceNotificationListener {
public:
    // Only a reference to the vector is kept, so it must outlive the listener.
    RecordingListener(std::string name, std::vector<std::string>& calls) : m_name(std::move(name)), m_calls(calls) {}

    // The number is the registry's removed flag: 0 for an arrival, 1 for a removal.
    void onDeviceChange(int removed) override { m_calls.push_back(m_name + ".change" + std::to_string(removed)); }
    void onDeviceInterfaceChange(int removed, const DeviceInterfaceBroadcast&) override {
        m_calls.push_back(m_name + ".interface" + std::to_string(removed));
        // Runs after the line is recorded and while deliver() is still going through its
        // listeners, so an action can change the list in the middle of a dispatch.
        if (m_action) m_action();
    }
    void onVolumeChange(int removed, const std::string& volume) override {
        // The volume follows the flag without a separator: drive C leaving reads "a.volume1C".
        m_calls.push_back(m_name + ".volume" + std::to_string(removed) + volume);
    }

    // May be empty, in which case the interface call only records.
    std::function<void()> m_action;

private:
    std::string m_name;
    std::vector<std::string>& m_calls;
};

class DeviceNotificationsTest : public testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(DeviceNotifications::startDeviceNotifications(0x4F4C554D, false)); }
    void TearDown() override { DeviceNotifications::stopDeviceNotifications(); }

    static DeviceChangeMessage interfaceArrival() {
        return {0, DeviceInterfaceBroadcast{kVendorDfuInterfaceClass, L"usb#vid_3a71&pid_0a30&rev_0044#x"}};
    }

    // Declared before the listeners that refer to it, so it is constructed before them and
    // destroyed after them.
    std::vector<std::string> m_calls;
    RecordingListener m_a{"a", m_calls};
    RecordingListener m_b{"b", m_calls};
    RecordingListener m_c{"c", m_calls};
};

// The dispatch works on the live list, not on a copy. From a, b, c with b at position 1, removing
// b or a puts c at position 1, and a dispatch that simply stepped on to position 2 would miss it.
// A listener added during the call is reached too, so an action that added b itself would lengthen
// the list on each turn and never let the dispatch end.
TEST_F(DeviceNotificationsTest, ListenersRemovedOrAddedDuringACall) {
    struct Case {
        const char* what;
        std::function<void(DeviceNotificationsTest&)> action;  // run by b
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"b removes itself: c moves into its place and is handled next",
         [](DeviceNotificationsTest& t) { DeviceNotifications::removeListener(&t.m_b); },
         {"a.change0", "a.interface0", "b.change0", "b.interface0", "c.change0", "c.interface0"}},
        {"b removes a before it: c, now at b's position, is handled next",
         [](DeviceNotificationsTest& t) { DeviceNotifications::removeListener(&t.m_a); },
         {"a.change0", "a.interface0", "b.change0", "b.interface0", "c.change0", "c.interface0"}},
        {"b removes c after it: nobody is left",
         [](DeviceNotificationsTest& t) { DeviceNotifications::removeListener(&t.m_c); },
         {"a.change0", "a.interface0", "b.change0", "b.interface0"}},
        {"b adds a listener at the end: it is handled in the same dispatch",
         [](DeviceNotificationsTest& t) { DeviceNotifications::addListener(&t.m_a); },
         {"a.change0", "a.interface0", "b.change0", "b.interface0", "c.change0", "c.interface0", "a.change0",
          "a.interface0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_calls.clear();
        // An earlier case may have removed a listener or registered one twice; the restart empties
        // the list so that each case begins with exactly a, b and c.
        DeviceNotifications::stopDeviceNotifications();
        DeviceNotifications::startDeviceNotifications(0x4F4C554D, false);
        for (auto* listener : {&m_a, &m_b, &m_c}) DeviceNotifications::addListener(listener);
        m_b.m_action = [this, &c] { c.action(*this); };
        DeviceNotifications::deliver(interfaceArrival());
        // The action refers to this iteration's case, so it must not stay behind.
        m_b.m_action = nullptr;
        EXPECT_EQ(m_calls, c.expected);
    }
}

TEST_F(DeviceNotificationsTest, VolumeMaskReportsDrivesInLetterOrder) {
    DeviceNotifications::addListener(&m_a);
    DeviceChangeMessage::tVolumes volumes;
    // Bit n stands for the letter 'A' + n: E is bit 4 and C is bit 2, a mask of 0x14. Reports go
    // from the lowest bit up, whatever order the bits were set in, and the mount points follow
    // unchanged.
    volumes.unitMask = (1u << ('E' - 'A')) | (1u << ('C' - 'A'));
    volumes.mountPoints = {"/media/stick"};
    DeviceNotifications::deliver({1, volumes});
    EXPECT_EQ(m_calls, (std::vector<std::string>{"a.volume1C", "a.volume1E", "a.volume1/media/stick"}));
    m_calls.clear();
    // A message that is neither an interface nor a volume leads to the general change call alone.
    DeviceNotifications::deliver({0, DeviceChangeMessage::tOther{}});
    EXPECT_EQ(m_calls, std::vector<std::string>{"a.change0"});
}

// Adding a listener while the registry is stopped is dropped, not saved for the next start, and
// delivering to a stopped registry does nothing.
TEST_F(DeviceNotificationsTest, CallsOutsideTheRegistrysLifeAreIgnored) {
    DeviceNotifications::stopDeviceNotifications();
    DeviceNotifications::addListener(&m_a);
    DeviceNotifications::startDeviceNotifications(0x4F4C554D, false);
    DeviceNotifications::deliver(interfaceArrival());
    EXPECT_TRUE(m_calls.empty()) << "a listener added before the start was not registered";
    DeviceNotifications::addListener(&m_a);
    DeviceNotifications::stopDeviceNotifications();
    DeviceNotifications::deliver(interfaceArrival());
    EXPECT_TRUE(m_calls.empty());
    EXPECT_TRUE(DeviceNotifications::receiverTitle().empty());
}

TEST_F(DeviceNotificationsTest, ReceiverNames) {
    // The title spells the start tag byte by byte: 0x4F, 0x4C, 0x55, 0x4D are the ASCII codes of
    // O, L, U, M. Below, the second byte is 0x0A and cannot be shown.
    EXPECT_EQ(DeviceNotifications::receiverTitle(), "Orv-OLUM-DeviceNotificationWindow");
    DeviceNotifications::stopDeviceNotifications();
    DeviceNotifications::startDeviceNotifications(0x4F0A554D, false);
    EXPECT_EQ(DeviceNotifications::receiverTitle(), "Orv-O?UM-DeviceNotificationWindow") << "bytes below 32 become '?'";
    EXPECT_TRUE(DeviceNotifications::receiverClassName().starts_with("OrvDeviceNotificationWndClass0x"));
}

TEST_F(DeviceNotificationsTest, VolumeObserversHearOfTheirDriveLastRegisteredFirst) {
    DeviceNotificationHelper::startVolumeTracking();
    std::vector<std::string> heard;
    // An empty drive name subscribes to all drives, while "E:" hears of that one only. Drives are
    // taken in letter order first, then the observers of each drive from the newest to the oldest.
    int all = VolumeList::addObserver(
        "", [&](int removed, const std::string& drive) { heard.push_back("all" + std::to_string(removed) + drive); });
    int onlyE = VolumeList::addObserver(
        "E:", [&](int removed, const std::string& drive) { heard.push_back("E" + std::to_string(removed) + drive); });
    DeviceChangeMessage::tVolumes volumes;
    volumes.unitMask = (1u << 2) | (1u << 4);
    DeviceNotifications::deliver({1, volumes});
    EXPECT_EQ(heard, (std::vector<std::string>{"all1C:", "E1E:", "all1E:"}));
    // Both observers write into the local vector, so they have to go before it does and before the
    // deliveries below.
    VolumeList::removeObserver(all);
    VolumeList::removeObserver(onlyE);

    // The list follows the mounted drives: rebuilt on an arrival, one entry dropped on a removal.
    DeviceNotifications::deliver({0, DeviceChangeMessage::tVolumes{0, {"/somewhere"}}});
    // The expected list is read from the machine running the test, so only sizes are compared; the
    // path in the message need not be a real mount.
    auto mounted = MountedDrives::list();
    ASSERT_EQ(VolumeList::drives().size(), mounted.size());
    // A machine may have no mounted drives, and then there is no entry to drop.
    if (!mounted.empty()) {
        DeviceNotifications::deliver({1, DeviceChangeMessage::tVolumes{0, {mounted.front().name}}});
        EXPECT_EQ(VolumeList::drives().size(), mounted.size() - 1);
    }
    DeviceNotificationHelper::stopVolumeTracking();
    // A single letter becomes an upper-case drive with a colon; a path is left alone, even the
    // one-character "/".
    EXPECT_EQ(DeviceNotificationHelper::driveName("c"), "C:");
    EXPECT_EQ(DeviceNotificationHelper::driveName("/media/stick"), "/media/stick");
    EXPECT_EQ(DeviceNotificationHelper::driveName("/"), "/");
}

}  // namespace
}  // namespace Orv::GP
