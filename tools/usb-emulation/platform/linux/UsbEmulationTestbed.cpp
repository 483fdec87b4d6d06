/*
 * Mirrors each plugged-in controller model's presence on the bus into a umockdev test bed, with
 * all port state kept to one private GLib thread. plugIn and a periodic timer both lead to
 * followReEnumeration, which compares the model's connection id with the one last shown and calls
 * detach, attach or both. Public calls reach the ports through runOnLoop, which hands work to that
 * thread and blocks until it is done, so the ports need no lock.
 */
#include "tools/usb-emulation/platform/linux/UsbEmulationTestbed.h"

#include "gp/time/Clock.h"
#include "keel2/drivers/UsbDescriptors.h"

#include <umockdev.h>

#include <fmt/format.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <utility>

namespace Orv::Keel2 {

struct UsbEmulationTestbed::Port {
    int number;
    std::shared_ptr<SimArdenQ32> controller;
    mode_t nodeMode;
    std::optional<uint64_t> connection;  // the attachment present in sysfs
    int deviceNumber = 0;
    std::string sysPath;
    std::vector<std::shared_ptr<EmulatedUsbDevice>> attachments;
    // Grows with each attachment and is not trimmed by detach, since the handlers of departed
    // nodes stay attached until the destructor.
    std::vector<std::string> nodes;  // every node a handler was attached to
};

namespace {

// How often the GLib thread looks whether a controller has left or come back. Short against a
// controller's reboot even at the tests' speed-up, so no re-enumeration is missed.
constexpr unsigned kWatchIntervalMs = 1;

// What the kernel writes for a full-speed USB 2.0 device, and where the configuration descriptor
// counts its interfaces.
constexpr const char* kFullSpeed = "12\n";
constexpr const char* kUsbVersion = " 2.00\n";
constexpr size_t kNumInterfacesField = 4;
constexpr size_t kMaxPacketSize0Field = 7;  // in the device descriptor

}  // namespace

UsbEmulationTestbed::UsbEmulationTestbed(UsbEmulationReport report)
    : m_report(std::move(report)),
      m_testbed(umockdev_testbed_new()),
      m_context(g_main_context_new()),
      m_loop(g_main_loop_new(m_context, FALSE)) {
    if (!umockdev_in_mock_environment()) {
        m_report("not under umockdev's preload: start this program through umockdev-wrapper");
    }
    gchar* rootDir = umockdev_testbed_get_root_dir(m_testbed);
    m_rootDir = rootDir;
    g_free(rootDir);
    std::promise<void> running;
    m_thread = std::thread([this, &running] {
        // umockdev serves the ioctl sockets of handlers attached on this thread in its default
        // context, so the handlers and the loop share one thread.
        g_main_context_push_thread_default(m_context);
        GSource* watch = g_timeout_source_new(kWatchIntervalMs);
        g_source_set_callback(
            watch,
            [](gpointer self) -> gboolean {
                static_cast<UsbEmulationTestbed*>(self)->followReEnumeration();
                return G_SOURCE_CONTINUE;
            },
            this, nullptr);
        g_source_attach(watch, m_context);
        g_source_unref(watch);
        running.set_value();
        g_main_loop_run(m_loop);
        g_main_context_pop_thread_default(m_context);
    });
    // The thread captures the local promise by reference, so the constructor must not return
    // before it is fulfilled. By then the thread owns the context, and work from runOnLoop queues
    // for it even if the loop is not turning yet.
    running.get_future().wait();
}

UsbEmulationTestbed::~UsbEmulationTestbed() {
    // Waiting for this work also proves that the loop is running, so the quit below cannot come
    // before g_main_loop_run and be lost. After the join no timer tick can touch the ports, and
    // they can be cleared from this thread.
    runOnLoop([this] {
        for (auto& port : m_ports) {
            for (const std::string& node : port->nodes) umockdev_testbed_detach_ioctl(m_testbed, node.c_str(), nullptr);
        }
    });
    g_main_loop_quit(m_loop);
    m_thread.join();
    m_ports.clear();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
    g_object_unref(m_testbed);
}

void UsbEmulationTestbed::runOnLoop(const std::function<void()>& work) const {
    // The work is published with a release store: glib hands the call over through locks that
    // ThreadSanitizer cannot see, and would report the loop thread's read as a race.
    struct Call {
        std::atomic<const std::function<void()>*> work{nullptr};
        std::promise<void> done;
    } call;
    call.work.store(&work, std::memory_order_release);
    // GLib calls the function directly when the caller is already the thread that owns the
    // context, so nested use does not wait for itself. From another thread it is queued on the
    // loop.
    g_main_context_invoke(
        m_context,
        [](gpointer data) -> gboolean {
            auto* call = static_cast<Call*>(data);
            (*call->work.load(std::memory_order_acquire))();
            call->done.set_value();
            return G_SOURCE_REMOVE;
        },
        &call);
    // The call object lives in this stack frame, as may whatever the work captures by reference;
    // the wait keeps both alive.
    call.done.get_future().wait();
}

int UsbEmulationTestbed::plugIn(std::shared_ptr<SimArdenQ32> controller, mode_t nodeMode) {
    int number = 0;
    runOnLoop([&] {
        // Ports stay in the list until the destructor, so the size plus one is unique and port n
        // is found at index n - 1.
        number = static_cast<int>(m_ports.size()) + 1;
        m_ports.push_back(std::make_unique<Port>(Port{number, std::move(controller), nodeMode, {}, 0, {}, {}, {}}));
        // Attaching here rather than on the next tick gives deviceNumber an answer as soon as
        // plugIn returns, if the model is on the bus.
        followReEnumeration();
    });
    return number;
}

std::optional<int> UsbEmulationTestbed::deviceNumber(int port) const {
    std::optional<int> number;
    runOnLoop([&] {
        const Port& found = *m_ports.at(static_cast<size_t>(port - 1));
        if (found.connection) number = found.deviceNumber;
    });
    return number;
}

std::vector<std::shared_ptr<EmulatedUsbDevice>> UsbEmulationTestbed::attachments(int port) const {
    std::vector<std::shared_ptr<EmulatedUsbDevice>> result;
    runOnLoop([&] { result = m_ports.at(static_cast<size_t>(port - 1))->attachments; });
    return result;
}

void UsbEmulationTestbed::followReEnumeration() {
    auto now = GP::Clock::now();
    for (auto& port : m_ports) {
        std::optional<uint64_t> connection = port->controller->connection(now);
        // A changed id counts as leaving and returning even if no tick saw the absence: shown 1,
        // now 2 gives detach then attach; shown 1, now nothing gives only detach. No id before and
        // after also compares equal and is skipped.
        if (connection == port->connection) continue;
        if (port->connection) detach(*port);
        if (connection) attach(*port, *connection);
    }
}

std::string UsbEmulationTestbed::nodePath(int deviceNumber) const {
    return fmt::format("/dev/bus/usb/{:03d}/{:03d}", kBus, deviceNumber);
}

void UsbEmulationTestbed::attach(Port& port, uint64_t connection) {
    // Numbers count up across all ports and are not reused, so an old node's path does not come to
    // name a newer attachment.
    const int deviceNumber = m_nextDeviceNumber++;
    const std::string node = nodePath(deviceNumber);
    const std::string name = fmt::format("{}-{}", kBus, port.number);
    const std::vector<uint8_t> device = port.controller->deviceDescriptor();
    const std::vector<uint8_t> configuration = port.controller->configurationDescriptor();
    // Descriptor fields are little-endian: bytes 0x34, 0x12 give 0x1234. at() throws if the
    // descriptor ends before the field.
    auto le16 = [&](size_t at) { return static_cast<unsigned>(device.at(at) | (device.at(at + 1) << 8)); };
    const std::string busText = fmt::format("{}\n", kBus);
    const std::string deviceText = fmt::format("{}\n", deviceNumber);
    // Each bus has a block of 128 minor numbers: bus 1, device 2 gives 0 * 128 + 2 - 1 = 1, so the
    // text is 189:1.
    const std::string majorMinor = fmt::format("189:{}\n", (kBus - 1) * 128 + deviceNumber - 1);
    const std::string vendor = fmt::format("{:04x}\n", le16(DeviceDescriptorField::kIdVendor));
    const std::string product = fmt::format("{:04x}\n", le16(DeviceDescriptorField::kIdProduct));
    const std::string revision = fmt::format("{:04x}\n", le16(DeviceDescriptorField::kBcdDevice));
    const std::string busProperty = fmt::format("{:03d}", kBus);
    const std::string deviceProperty = fmt::format("{:03d}", deviceNumber);
    const std::string productProperty =
        fmt::format("{:x}/{:x}/{:x}", le16(DeviceDescriptorField::kIdVendor), le16(DeviceDescriptorField::kIdProduct),
                    le16(DeviceDescriptorField::kBcdDevice));
    const std::string manufacturer = fmt::format("{}\n", SimArdenQ32::kManufacturer);
    const std::string productName = fmt::format("{}\n", SimArdenQ32::kProduct);
    const std::string serial = fmt::format("{}\n", port.controller->serialNumber());
    const std::string maxPacketSize = fmt::format("{}\n", device.at(kMaxPacketSize0Field));
    const std::string interfaces = fmt::format("{:2d}\n", configuration.at(kNumInterfacesField));

    gchar* sysPath = umockdev_testbed_add_device(
        m_testbed, "usb", name.c_str(), nullptr,
        // sysfs attributes, as libusb reads them
        "busnum", busText.c_str(), "devnum", deviceText.c_str(), "speed", kFullSpeed, "version", kUsbVersion,
        "bConfigurationValue", "1\n", "bNumConfigurations", "1\n", "bNumInterfaces", interfaces.c_str(),
        "bMaxPacketSize0", maxPacketSize.c_str(), "dev", majorMinor.c_str(), "idVendor", vendor.c_str(), "idProduct",
        product.c_str(), "bcdDevice", revision.c_str(), "manufacturer", manufacturer.c_str(), "product",
        productName.c_str(), "serial", serial.c_str(), nullptr,
        // udev properties, as the uevents carry them
        "DEVNAME", node.c_str(), "DEVTYPE", "usb_device", "BUSNUM", busProperty.c_str(), "DEVNUM",
        deviceProperty.c_str(), "PRODUCT", productProperty.c_str(), nullptr);
    std::vector<uint8_t> descriptors = device;
    descriptors.insert(descriptors.end(), configuration.begin(), configuration.end());
    umockdev_testbed_set_attribute_binary(m_testbed, sysPath, "descriptors", descriptors.data(),
                                          static_cast<gssize>(descriptors.size()));

    const std::string nodeFile = m_rootDir + node;
    const std::string folder = nodeFile.substr(0, nodeFile.rfind('/'));
    g_mkdir_with_parents(folder.c_str(), 0755);
    g_file_set_contents(nodeFile.c_str(), "", 0, nullptr);
    // chmod sets the mode exactly, whereas the file's creation is subject to the umask.
    chmod(nodeFile.c_str(), port.nodeMode);

    auto handler = std::make_shared<EmulatedUsbDevice>(port.controller, connection, deviceNumber, m_report);
    GError* error = nullptr;
    // A failure is reported but does not stop the attachment: the port is still recorded and
    // announced, and followReEnumeration does not try again for this connection.
    if (!umockdev_testbed_attach_ioctl(m_testbed, node.c_str(), handler->handler(), &error)) {
        m_report(fmt::format("cannot attach the usbdevfs handler to {}: {}", node, error->message));
        g_error_free(error);
    }
    port.attachments.push_back(std::move(handler));
    port.nodes.push_back(node);
    port.connection = connection;
    port.deviceNumber = deviceNumber;
    port.sysPath = sysPath;
    g_free(sysPath);
    // Announced last, since a listener may open the node at once and needs its descriptors and
    // handler in place.
    umockdev_testbed_uevent(m_testbed, port.sysPath.c_str(), "add");
}

void UsbEmulationTestbed::detach(Port& port) {
    // The announcement comes first: libusb finds the removed device by the node the uevent names.
    umockdev_testbed_uevent(m_testbed, port.sysPath.c_str(), "remove");
    umockdev_testbed_remove_device(m_testbed, port.sysPath.c_str());
    const std::string nodeFile = m_rootDir + nodePath(port.deviceNumber);
    unlink(nodeFile.c_str());
    // Marks the port as away, both for deviceNumber and for the next comparison. The device number
    // keeps its old value, so it means something only while a connection is set.
    port.connection.reset();
    port.sysPath.clear();
}

}  // namespace Orv::Keel2
