/*
 * Checks how the updater reads what Windows tells of the controller's device nodes and turns it
 * into advice. The tests follow the data: an instance id gives vendor, product and interface
 * number, compatible ids give an interface class, a service name gives a driver fit, and a list of
 * nodes gives a long reason and a short summary. The two id parsers answer nullopt for a form they
 * do not accept. The nodes are made by hand, but their fit comes from fitOf, so a wrong fit also
 * shows up in the tests of the texts.
 */
#include "app/access/platform/win32/DriverBindingWin32.h"
#include "app/access/platform/win32/UsbInstanceIdWin32.h"
#include "gp/text/WideText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv {
namespace {

using namespace std::string_view_literals;
using eDriverFit = ControllerAccess::eDriverFit;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr uint16_t kVendor = 0x3A71;
constexpr uint16_t kRuntime = 0x0A30;
constexpr uint16_t kDfuMode = 0x0A32;
// Instance ids write this number as two hexadecimal digits after MI_, so 2 appears as MI_02 in the
// expected texts.
constexpr uint8_t kDfuInterface = 2;
constexpr uint32_t kDriverFailedToStart = 10;

TEST(UsbInstanceIdWin32, ReadsTheIdsOfDevicesAndOfTheirInterfaces) {
    struct Case {
        std::wstring_view id;
        std::optional<UsbInstanceIdWin32::tIds> expected;
    };
    // The part before the serial number has 22 characters, so this id is 22 over the limit. It is
    // well formed otherwise, which leaves its length as the one reason to refuse it.
    const std::wstring tooLong =
        L"USB\\VID_3A71&PID_0A30\\" + std::wstring(UsbInstanceIdWin32::kMaxInstanceIdLength, L'A');
    // Case does not matter, but the number of digits does: four for vendor and product, two for
    // the interface, so VID_3A7 and MI_2 are refused. The interface number is hexadecimal, and
    // MI_0A gives 10. An id without MI_ names the whole device and has no interface number. The
    // last part must be present, not empty and without a further backslash.
    const Case cases[] = {
        {L"USB\\VID_3A71&PID_0A30\\AQ32-0001", UsbInstanceIdWin32::tIds{kVendor, kRuntime, std::nullopt}},
        {L"usb\\vid_3a71&pid_0a32\\5&2c1f3e&0&3", UsbInstanceIdWin32::tIds{kVendor, kDfuMode, std::nullopt}},
        {L"USB\\VID_3A71&PID_0A30&MI_02\\7&1A2B3C4D&0&0002",
         UsbInstanceIdWin32::tIds{kVendor, kRuntime, kDfuInterface}},
        {L"USB\\VID_3A71&PID_0A30&MI_0A\\7&1A2B3C4D&0&000A", UsbInstanceIdWin32::tIds{kVendor, kRuntime, 10}},
        // Other buses, hubs and forms that are not a device's.
        {L"HID\\VID_3A71&PID_0A30\\7&1&0&0000", std::nullopt},
        {L"USB\\ROOT_HUB30\\4&2A8B&0&0", std::nullopt},
        {L"USB\\VID_3A7&PID_0A30\\AQ32-0001", std::nullopt},
        {L"USB\\VID_GGGG&PID_0A30\\AQ32-0001", std::nullopt},
        {L"USB\\VID_3A71&PID_0A30&MI_2\\7&1&0&0002", std::nullopt},
        {L"USB\\VID_3A71&PID_0A30", std::nullopt},
        {L"USB\\VID_3A71&PID_0A30\\", std::nullopt},
        {L"USB\\VID_3A71&PID_0A30\\AQ32\\0001", std::nullopt},
        // The serial number part comes from the device: only what an instance id may hold.
        {L"USB\\VID_3A71&PID_0A30\\AQ32\x1b]0;x\x07", std::nullopt},
        {L"USB\\VID_3A71&PID_0A30\\AQ32 0001", std::nullopt},
        {L"USB\\VID_3A71&PID_0A30\\AQ32\u00e9", std::nullopt},
        {tooLong, std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto ids = UsbInstanceIdWin32::parseInstanceId(c.id);
        const std::string shown = GP::WideText::toUtf8(c.id);
        // A mismatch ends the test here, so past the next line both optionals hold a value and may
        // be dereferenced.
        ASSERT_EQ(ids.has_value(), c.expected.has_value()) << shown;
        if (!ids) continue;
        EXPECT_EQ(ids->vendorId, c.expected->vendorId) << shown;
        EXPECT_EQ(ids->productId, c.expected->productId) << shown;
        EXPECT_EQ(ids->interfaceNumber, c.expected->interfaceNumber) << shown;
    }
}

// Windows lists a node's compatible ids most specific first, one after the other with a zero
// after each and one more at the end.
TEST(UsbInstanceIdWin32, TakesTheInterfaceClassFromTheCompatibleIds) {
    struct Case {
        const char* name;
        std::wstring_view ids;
        std::optional<uint32_t> triple;  // class << 16 | subclass << 8 | protocol
    };
    // The sv suffix keeps the zeros inside each list; a view made from the bare literal would end
    // at the first one. An entry counts when it has class, subclass and protocol and nothing after
    // them, so a list that stops at the subclass gives nullopt, and so does Prot_01x. DevClass_
    // entries do not count either. The last entry may lack its closing zero.
    const Case cases[] = {
        {"run-time DFU interface", L"USB\\Class_FE&SubClass_01&Prot_01\0USB\\Class_FE&SubClass_01\0USB\\Class_FE\0\0"sv,
         0xFE0101},
        {"DFU-mode device", L"USB\\Class_FE&SubClass_01&Prot_02\0USB\\Class_FE&SubClass_01\0USB\\Class_FE\0\0"sv,
         0xFE0102},
        {"MIDI streaming", L"USB\\Class_01&SubClass_03&Prot_00\0USB\\Class_01&SubClass_03\0USB\\Class_01\0\0"sv,
         0x010300},
        {"lower case", L"usb\\class_fe&subclass_01&prot_01\0\0"sv, 0xFE0101},
        {"composite device",
         L"USB\\DevClass_00&SubClass_00&Prot_00\0USB\\DevClass_00&SubClass_00\0USB\\DevClass_00\0USB\\COMPOSITE\0\0"sv,
         std::nullopt},
        {"no full triple", L"USB\\Class_FE&SubClass_01\0USB\\Class_FE\0\0"sv, std::nullopt},
        {"more after the triple", L"USB\\Class_FE&SubClass_01&Prot_01x\0\0"sv, std::nullopt},
        {"no zero at the end", L"USB\\Class_FE&SubClass_01&Prot_01"sv, 0xFE0101},
        {"empty", L""sv, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = UsbInstanceIdWin32::classOfCompatibleIds(c.ids);
        ASSERT_EQ(found.has_value(), c.triple.has_value()) << c.name;
        if (!found) continue;
        // Packs the three bytes as the table writes them: class 0x01, subclass 0x03 and protocol
        // 0x00 make 0x010300.
        EXPECT_EQ(
            uint32_t{found->interfaceClass} << 16 | uint32_t{found->interfaceSubClass} << 8 | found->interfaceProtocol,
            *c.triple)
            << c.name;
    }
}

TEST(DriverBindingWin32, TheServiceNameTellsWhetherTheUpdaterCanUseTheDriver) {
    struct Case {
        std::wstring_view service;
        eDriverFit fit;
    };
    // The whole name is compared without regard to case: winusb is reachable, WinUSBx is some
    // other driver. An empty name means that no driver is bound, which is kept apart from eOther
    // because the advice then has no driver to name.
    const Case cases[] = {
        {L"WinUSB", eDriverFit::eReachable},
        {L"winusb", eDriverFit::eReachable},
        {L"libusbK", eDriverFit::eReachable},
        {L"libusb0", eDriverFit::eReachable},
        {L"usbccgp", eDriverFit::eCompositeParent},
        {L"usbaudio", eDriverFit::eSystemAudio},
        {L"USBAUDIO2", eDriverFit::eSystemAudio},
        {L"usbmidi2", eDriverFit::eSystemAudio},
        {L"HidUsb", eDriverFit::eOther},
        {L"WinUSBx", eDriverFit::eOther},
        {L"", eDriverFit::eNoDriver},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriverBindingWin32::fitOf(c.service), c.fit) << GP::WideText::toUtf8(c.service);
}

// Builds one node from a service name, where "" stands for no driver. `driver` must not be null,
// as its length is measured.
ControllerAccess::tDriverNode nodeOf(uint16_t productId, std::optional<uint8_t> interfaceNumber, const char* driver,
                                     bool holdsDfu, std::optional<uint32_t> problem = std::nullopt) {
    ControllerAccess::tDriverNode node;
    node.productId = productId;
    node.interfaceNumber = interfaceNumber;
    node.driver = driver;
    // Widens the name one char at a time, which is right for ASCII names such as those used here.
    node.fit = DriverBindingWin32::fitOf(std::wstring(driver, driver + std::strlen(driver)));
    node.holdsDfu = holdsDfu;
    node.problem = problem;
    return node;
}

// The controller in run-time mode as Windows holds it: the composite device, its audio control and
// MIDI streaming interfaces with the audio driver, and its DFU interface with `dfuDriver`.
std::vector<ControllerAccess::tDriverNode> runtimeController(const char* dfuDriver,
                                                             std::optional<uint32_t> problem = std::nullopt) {
    // `problem` goes to the DFU node alone, the last of the four and the one with holdsDfu set.
    return {nodeOf(kRuntime, std::nullopt, "usbccgp", false), nodeOf(kRuntime, 0, "usbaudio", false),
            nodeOf(kRuntime, 1, "usbaudio", false), nodeOf(kRuntime, kDfuInterface, dfuDriver, true, problem)};
}

TEST(DriverBindingWin32, TheReasonNamesTheDriverAndTheStandardWaysToWinUsb) {
    struct Case {
        const char* name;
        std::vector<ControllerAccess::tDriverNode> nodes;
        std::vector<std::string> said;
        std::vector<std::string> notSaid;
    };
    // The advice on getting WinUSB bound. The first three cases expect all of it; the last two
    // check that winusb.sys is not mentioned, because there a driver change is not what the text
    // suggests.
    const std::vector<std::string> standardWays = {"Microsoft OS 2.0 descriptors",
                                                   "compatible id WINUSB",
                                                   "winusb.sys",
                                                   "signed catalog",
                                                   "Leave the audio control and MIDI streaming interfaces with the "
                                                   "system's audio driver",
                                                   "lumo-updater --list-devices",
                                                   "Device Manager"};
    // Takes the list by value and appends to that copy, so standardWays stays unchanged for the
    // next case.
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), standardWays.begin(), standardWays.end());
        return extra;
    };
    // The ids in the advice depend on the mode. The run-time nodes show the DFU interface as
    // number 2, so the text says MI_02; a device in DFU mode does not tell that number, and MI_xx
    // takes its place. A healthy WinUSB leads to the hint at another program, while the same
    // driver with problem code 10 leads back to the driver advice.
    const Case cases[] = {
        {"run-time DFU without a driver",
         runtimeController(""),
         with({"Windows has bound no driver to its firmware update (DFU) interface",
               "for USB\\VID_3A71&PID_0A30&MI_02 and USB\\VID_3A71&PID_0A32,"}),
         {"another program"}},
        {"DFU mode on HID's driver",
         {nodeOf(kDfuMode, std::nullopt, "HidUsb", true)},
         with({"Windows has bound the driver HidUsb to its firmware update (DFU) interface,",
               "for USB\\VID_3A71&PID_0A30&MI_xx and USB\\VID_3A71&PID_0A32,"}),
         {}},
        {"WinUSB that did not start",
         runtimeController("WinUSB", kDriverFailedToStart),
         with({"Windows has bound WinUSB to its firmware update (DFU) interface, but Device Manager "
               "shows problem code 10 for it"}),
         {}},
        {"WinUSB in place", runtimeController("WinUSB"), {"another program may have it open"}, {"winusb.sys"}},
        {"nothing Windows knows of", {}, {"Windows shows no driver"}, {"winusb.sys"}},
    };
    for (const Case& c : cases) {
        const std::string reason = DriverBindingWin32::reason(c.nodes);
        for (const std::string& part : c.said)
            EXPECT_TRUE(contains(reason, part)) << c.name << ": " << part << "\n" << reason;
        for (const std::string& part : c.notSaid) EXPECT_FALSE(contains(reason, part)) << c.name << "\n" << reason;
    }
}

// The wizard's panel holds a few lines: what is missing and where to look, no id and no command
// line of its own.
TEST(DriverBindingWin32, TheWizardsSummaryIsShortAndPointsToTheListing) {
    // The audio driver on the DFU interface calls for WinUSB, while WinUSB without a problem
    // leaves another program as the likely holder.
    const std::string unbound = DriverBindingWin32::summary(runtimeController("usbaudio"));
    const std::string held = DriverBindingWin32::summary(runtimeController("WinUSB"));
    EXPECT_TRUE(contains(unbound, "WinUSB")) << unbound;
    EXPECT_TRUE(contains(unbound, "\"lumo-updater --list-devices\"")) << unbound;
    EXPECT_TRUE(contains(held, "another program")) << held;
    for (const std::string& summary : {unbound, held}) {
        // A backslash or VID_ would mean that an instance id had got into the panel's text.
        EXPECT_FALSE(contains(summary, "\\")) << summary;
        EXPECT_FALSE(contains(summary, "VID_")) << summary;
        EXPECT_LE(summary.size(), 300u) << summary;
    }
}

}  // namespace
}  // namespace Orv
