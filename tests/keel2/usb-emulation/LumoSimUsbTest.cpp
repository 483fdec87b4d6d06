#include "app/firmware/FirmwareImages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/wait.h>

#include <string>
#include <vector>

namespace Orv {
namespace {

// lumo-sim-usb running real programs against the emulated bus: the updater's whole libusb path,
// and lsusb reading every descriptor and string a host asks a device for.
class LumoSimUsbTest : public testing::Test {
protected:
    static constexpr int kUpdated = 0;
    // 51148 bytes of the image without a variant in blocks of 64, and the empty block that ends it.
    static constexpr size_t kDownloadRequests = 800 + 1;

    void SetUp() override {
        m_folder = std::filesystem::path(testing::TempDir()) /
                   ("lumo-sim-usb-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Runs a shell command line; its standard output and error together, and its exit status.
    static std::string run(const std::string& commandLine, int& status) {
        std::string output;
        FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
        if (pipe == nullptr) {
            status = -1;
            return output;
        }
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
        const int waited = pclose(pipe);
        status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
        return output;
    }

    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path m_folder;
};

TEST_F(LumoSimUsbTest, ConsoleUpdateOverLibusbDeliversTheImageByteForByte) {
    const std::filesystem::path log = m_folder / "requests.log";
    int status = -1;
    const std::string output = run(quoted(LUMO_SIM_USB) + " --sim-log " + quoted(log) + " --sim-images " +
                                       quoted(m_folder) + " -- " + quoted(LUMO_UPDATER) + " --console --yes",
                                   status);
    EXPECT_EQ(status, kUpdated) << output;

    std::ifstream logFile(log);
    size_t downloads = 0;
    for (std::string line; std::getline(logFile, line);) {
        if (line.find(" DfuDownload ") != std::string::npos) ++downloads;
    }
    EXPECT_EQ(downloads, kDownloadRequests);

    std::ifstream imageFile(m_folder / "port1.bin", std::ios::binary);
    const std::vector<uint8_t> received{std::istreambuf_iterator<char>(imageFile), {}};
    auto image = firmwareImageFor(kVariantNone);
    ASSERT_TRUE(image);
    EXPECT_EQ(received, std::vector<uint8_t>(image->data, image->data + image->size));
}

TEST_F(LumoSimUsbTest, StartedOutsideTheWrapperItRestartsUnderItAndExitsWithTheCommandsStatus) {
    constexpr int kCommandStatus = 7;
    int status = -1;
    // The command sees the emulated bus: umockdev's preload and its sysfs root.
    const std::string output =
        run("env -u LD_PRELOAD -u UMOCKDEV_DIR " + quoted(LUMO_SIM_USB) +
                " -- sh -c 'ls \"$UMOCKDEV_DIR\"/sys/bus/usb/devices; exit " + std::to_string(kCommandStatus) + "'",
            status);
    EXPECT_EQ(status, kCommandStatus) << output;
    EXPECT_NE(output.find("1-1"), std::string::npos) << output;
}

// lsusb -v in both of the controller's modes: every descriptor with its strings, the device's
// status and the HID report descriptor, and not one line saying a request failed.
TEST_F(LumoSimUsbTest, LsusbReadsEveryDescriptorWithoutAnError) {
    struct Mode {
        const char* description;
        std::vector<std::string> expected;
    };
    const Mode modes[] = {
        {"mode=runtime,serial=AQ32-0042",
         {"idProduct          0x0a30", "iManufacturer           1 Orv", "iProduct                2 Arden Q32",
          "iSerial                 3 AQ32-0042", "iInterface              4 Arden Q32 Firmware Update",
          "Device Firmware Upgrade Interface Descriptor", "Report Descriptor: (length is 25)",
          "Device Status:     0x0000"}},
        {"mode=dfu,serial=AQ32-0042",
         {"idProduct          0x0a32", "iSerial                 3 AQ32-0042",
          "iInterface              4 Arden Q32 Firmware Update", "bInterfaceProtocol      2",
          "Device Status:     0x0000"}},
    };
    const char* errorMarks[] = {"can't", "cannot", "error", "UNAVAILABLE", "failed", "not emulated"};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.description);
        int status = -1;
        const std::string output = run(
            quoted(LUMO_SIM_USB) + " --simulate " + mode.description + " -- " + quoted(LSUSB) + " -v -d 3a71:", status);
        EXPECT_EQ(status, 0) << output;
        for (const std::string& expected : mode.expected) {
            EXPECT_NE(output.find(expected), std::string::npos) << "missing \"" << expected << "\" in\n" << output;
        }
        for (const std::string& line : linesOf(output)) {
            for (const char* mark : errorMarks) {
                EXPECT_EQ(line.find(mark), std::string::npos) << line;
            }
        }
    }
}

}  // namespace
}  // namespace Orv
