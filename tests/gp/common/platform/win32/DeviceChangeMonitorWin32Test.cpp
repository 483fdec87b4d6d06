/*
 * Checks the path of a Windows device broadcast from raw record to listener. The first tests hand
 * hand-made records to messageFor, which turns them into a DeviceChangeMessage or nothing. The
 * window tests start the real monitor, find its window and send it WM_DEVICECHANGE, and the
 * callback collects what comes out. The last test goes through DeviceNotifications to a registered
 * listener. Sending instead of posting lets the tests look at the results without waiting.
 */
#include "gp/platform/win32/DeviceChangeMonitorWin32.h"

#include "gp/GpPlatform.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceNotificationListener.h"
#include "gp/notify/DeviceNotifications.h"
#include "gp/text/WideText.h"

#include <gtest/gtest.h>

#include <dbt.h>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Orv::GP {
namespace {

// A volume mask has one bit per drive letter, with A as bit 0: C is 1 << 2 = 4, E is 1 << 4 = 16,
// and both together are 20.
constexpr DWORD kDriveC = 1u << ('C' - 'A');
constexpr DWORD kDriveE = 1u << ('E' - 'A');
constexpr uint32_t kApplicationCode = 0x4C554D4F;  // "LUMO"
constexpr const wchar_t* kDevicePath = L"\\\\?\\usb#vid_1234&pid_0a30#aq32-0001#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// The last eight bytes are copied as memory because Data4 is a C array, which cannot be assigned.
GUID systemGuidOf(const Guid& guid) {
    GUID system{guid.data1, guid.data2, guid.data3, {}};
    std::memcpy(system.Data4, guid.data4.data(), sizeof system.Data4);
    return system;
}

// A device interface broadcast as the system lays it out: the record, then the name in place of
// its last field, with room for `nameUnits` characters.
class InterfaceRecord {
public:
    // The size counts from the name's offset, not from sizeof, which already includes one
    // character and padding. The fields before the name take 28 bytes, so 12 characters make a
    // record of 28 + 24 = 52 bytes.
    InterfaceRecord(const Guid& interfaceClass, std::wstring_view name, size_t nameUnits)
        : m_bytes(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + nameUnits * sizeof(wchar_t)) {
        DEV_BROADCAST_DEVICEINTERFACE_W header{};
        header.dbcc_size = static_cast<DWORD>(m_bytes.size());
        header.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        header.dbcc_classguid = systemGuidOf(interfaceClass);
        // Copying the whole header would run past the buffer when nameUnits is 0.
        std::memcpy(m_bytes.data(), &header, offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name));
        // No end mark is copied: the vector starts zeroed, so a name has one only if nameUnits is
        // larger than its length.
        std::memcpy(m_bytes.data() + offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name), name.data(),
                    std::min(name.size(), nameUnits) * sizeof(wchar_t));
    }
    // The size the record claims, which a sender may make smaller than it is.
    void claimSize(DWORD size) { std::memcpy(m_bytes.data(), &size, sizeof size); }
    // Points into this object's buffer, so the object must outlive the call that reads the record.
    LPARAM record() const { return reinterpret_cast<LPARAM>(m_bytes.data()); }

private:
    std::vector<unsigned char> m_bytes;
};

// ---- Reading a broadcast

TEST(DeviceChangeMonitorWin32, ReadsVolumeBroadcastsAndSkipsOtherEvents) {
    // The values follow the field order: size, device type, reserved, unit mask, flags.
    DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, kDriveC | kDriveE, 0};
    const LPARAM record = reinterpret_cast<LPARAM>(&volume);
    struct Case {
        const char* what;
        WPARAM event;
        bool delivered;
        int removed;
    };
    const Case cases[] = {
        {"an arrival", DBT_DEVICEARRIVAL, true, 0},
        {"a completed removal", DBT_DEVICEREMOVECOMPLETE, true, 1},
        {"a question before a removal", DBT_DEVICEQUERYREMOVE, false, 0},
        {"the device tree's change", DBT_DEVNODES_CHANGED, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<DeviceChangeMessage> message = DeviceChangeMonitorWin32::messageFor(c.event, record);
        ASSERT_EQ(message.has_value(), c.delivered);
        if (!message) continue;
        EXPECT_EQ(message->removed, c.removed);
        ASSERT_TRUE(std::holds_alternative<DeviceChangeMessage::tVolumes>(message->payload));
        EXPECT_EQ(std::get<DeviceChangeMessage::tVolumes>(message->payload).unitMask, kDriveC | kDriveE);
    }
}

TEST(DeviceChangeMonitorWin32, ReadsADeviceNameNoFurtherThanTheRecordReaches) {
    const std::wstring path = kDevicePath;
    struct Case {
        const char* what;
        size_t nameUnits;       // room in the record
        size_t claimedShortBy;  // bytes the record claims less than it has
        bool delivered;
        std::wstring name;
    };
    // Claiming 10 characters less than path.size() + 1 loses the end mark and the last 9
    // characters. The last case claims 28 - 16 = 12 bytes, just the common header, so the type can
    // be read but the class GUID is not there.
    const Case cases[] = {
        {"a name with its end", path.size() + 1, 0, true, path},
        {"a name without an end is cut at the record's end", 12, 0, true, path.substr(0, 12)},
        {"a record claiming less ends the name there", path.size() + 1, 10 * sizeof(wchar_t), true,
         path.substr(0, path.size() + 1 - 10)},
        {"a record too short for its fields is dropped", 0, sizeof(GUID), false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfaceRecord record(kVendorDfuInterfaceClass, path, c.nameUnits);
        // The record's true size less the shortfall. With a shortfall of 0 this writes the same
        // size again.
        const DWORD size = static_cast<DWORD>(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                                              c.nameUnits * sizeof(wchar_t) - c.claimedShortBy);
        record.claimSize(size);
        std::optional<DeviceChangeMessage> message =
            DeviceChangeMonitorWin32::messageFor(DBT_DEVICEREMOVECOMPLETE, record.record());
        ASSERT_EQ(message.has_value(), c.delivered);
        if (!message) continue;
        EXPECT_EQ(message->removed, 1);
        const auto* broadcast = std::get_if<DeviceInterfaceBroadcast>(&message->payload);
        ASSERT_NE(broadcast, nullptr);
        EXPECT_EQ(broadcast->interfaceClass, kVendorDfuInterfaceClass);
        EXPECT_EQ(broadcast->deviceName, c.name);
    }
}

TEST(DeviceChangeMonitorWin32, BroadcastsOfOtherDeviceTypesOnlySayThatSomethingChanged) {
    DEV_BROADCAST_PORT_W port{};
    port.dbcp_size = sizeof port;
    port.dbcp_devicetype = DBT_DEVTYP_PORT;
    std::optional<DeviceChangeMessage> message =
        DeviceChangeMonitorWin32::messageFor(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port));
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(std::holds_alternative<DeviceChangeMessage::tOther>(message->payload));

    // One byte short of the common header, so the record is dropped although its type field says
    // volume. The null record below is dropped too.
    DEV_BROADCAST_HDR tooShort{sizeof(DEV_BROADCAST_HDR) - 1, DBT_DEVTYP_VOLUME, 0};
    EXPECT_FALSE(DeviceChangeMonitorWin32::messageFor(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&tooShort)));
    EXPECT_FALSE(DeviceChangeMonitorWin32::messageFor(DBT_DEVICEARRIVAL, 0));
}

// ---- The window

// The monitor's window in this process: a top-level one, or a message-only one where Wine has no
// display. Other test programs running beside this one have windows of the same class.
HWND receiverWindow(const wchar_t* title = nullptr) {
    const std::wstring className = WideText::fromUtf8(DeviceNotifications::receiverClassName());
    // A search under a null parent looks at the desktop's children and does not find message-only
    // windows; those need HWND_MESSAGE as the parent.
    for (HWND parent : {static_cast<HWND>(nullptr), HWND_MESSAGE}) {
        HWND window = nullptr;
        // Passing the last window found continues the search behind it, so windows of other
        // processes are stepped over. A null title matches every title.
        while ((window = ::FindWindowExW(parent, window, className.c_str(), title)) != nullptr) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (process == ::GetCurrentProcessId()) return window;
        }
    }
    return nullptr;
}

// A top-level window's parent is the desktop window; a message-only window's is not.
bool isTopLevel(HWND window) { return window != nullptr && ::GetAncestor(window, GA_PARENT) == ::GetDesktopWindow(); }

class DeviceChangeMonitorWindow : public testing::Test {
protected:
    // Members are destroyed in reverse order, so without this the monitor would outlive the mutex
    // and the list that its callback uses.
    void TearDown() override { m_monitor.reset(); }

    // Starts the system's monitor, which records what it hands on.
    void start() {
        m_monitor = createSystemDeviceChangeMonitor([this](const DeviceChangeMessage& message) {
            // The callback can run on another thread than the test's, so both sides take the lock.
            std::lock_guard lock(m_mutex);
            m_messages.push_back(message);
        });
        ASSERT_NE(m_monitor, nullptr);
        ASSERT_TRUE(m_monitor->start());
    }
    // Returns a copy, so the test can read it without holding the lock.
    std::vector<DeviceChangeMessage> messages() {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

    std::unique_ptr<DeviceChangeMonitor> m_monitor;
    std::mutex m_mutex;
    std::vector<DeviceChangeMessage> m_messages;
};

TEST_F(DeviceChangeMonitorWindow, StartsAWindowThatHandsBroadcastsOnAndStopsWithIt) {
    start();
    HWND window = receiverWindow();
    ASSERT_NE(window, nullptr);
    DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, kDriveE, 0};
    // Sent, so the window has handled it when the call returns.
    ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    // The extra character leaves room for the name's end mark.
    InterfaceRecord device(kUsbDeviceInterfaceClass, kDevicePath, std::wstring_view(kDevicePath).size() + 1);
    ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, device.record());

    std::vector<DeviceChangeMessage> seen = messages();
    // Stops the test here if a message is missing, since the lines below index the list.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].removed, 0);
    EXPECT_EQ(std::get<DeviceChangeMessage::tVolumes>(seen[0].payload).unitMask, kDriveE);
    EXPECT_EQ(seen[1].removed, 1);
    EXPECT_EQ(std::get<DeviceInterfaceBroadcast>(seen[1].payload).deviceName, kDevicePath);

    m_monitor->stop();
    // The search follows at once, so the window must be gone by the time stop() returns.
    EXPECT_EQ(receiverWindow(), nullptr) << "the window ends with the monitor";
    EXPECT_TRUE(m_monitor->start()) << "a stopped monitor starts again";
    EXPECT_NE(receiverWindow(), nullptr);
}

// A quit message, which anyone may post to a thread, does not end the monitor: only stop() does.
TEST_F(DeviceChangeMonitorWindow, AQuitMessageFromOutsideEndsNothing) {
    start();
    HWND window = receiverWindow();
    ASSERT_NE(window, nullptr);
    ::PostThreadMessageW(::GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
    DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, kDriveC, 0};
    ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    // The recorded message shows that the window still answered after the quit message was posted.
    EXPECT_EQ(messages().size(), 1u);
}

// The system broadcasts volume changes to top-level windows only, so the window is one wherever a
// top-level window can be made (Wine has none without a display). A real broadcast would also reach
// the monitors of other test programs, so the test looks at the window instead.
TEST_F(DeviceChangeMonitorWindow, IsATopLevelWindowWhereTheSystemAllowsOne) {
    // STATIC is a class the system provides, so the probe needs no registration, and without
    // WS_VISIBLE it never appears on screen.
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr) GTEST_SKIP() << "no top-level window can be made here (no display)";
    ::DestroyWindow(probe);
    start();
    EXPECT_TRUE(isTopLevel(receiverWindow()));
}

// ---- Through the registry

class VolumeNames : public DeviceNotificationListener {
public:
    // A removal of drive C is noted as "-C", an arrival as "+C".
    void onVolumeChange(int removed, const std::string& volume) override {
        names.push_back((removed ? "-" : "+") + volume);
    }
    std::vector<std::string> names;
};

TEST(DeviceNotificationsWin32, AVolumeBroadcastNamesItsDrivesInLetterOrder) {
    ASSERT_TRUE(DeviceNotifications::startDeviceNotifications(kApplicationCode));
    VolumeNames listener;
    DeviceNotifications::addListener(&listener);
    // The title carries the application code as text: the bytes 4C 55 4D 4F are "LUMO". It narrows
    // the search to the window started for this code.
    HWND window = receiverWindow(L"Orv-LUMO-DeviceNotificationWindow");
    ASSERT_NE(window, nullptr);
    // One broadcast with two bits set must become two calls to the listener, the lower bit first.
    DEV_BROADCAST_VOLUME volume{sizeof volume, DBT_DEVTYP_VOLUME, 0, kDriveC | kDriveE, 0};
    ::SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume));
    // The names have no lock, so they are read only after the notifications have been stopped.
    DeviceNotifications::stopDeviceNotifications();
    EXPECT_EQ(listener.names, (std::vector<std::string>{"-C", "-E"}));
}

}  // namespace
}  // namespace Orv::GP
