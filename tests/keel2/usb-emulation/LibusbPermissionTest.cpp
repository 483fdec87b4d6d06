#include "app/console/DeviceListing.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sstream>

namespace Orv::Keel2 {
namespace {

// Takes the calling thread's power to ignore file modes, which root has, for its lifetime. The
// capabilities belong to the thread alone and stay permitted, so they come back afterwards.
class WithoutFileModeOverride {
public:
    WithoutFileModeOverride() {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_saved = syscall(SYS_capget, &m_header, m_data) == 0;
        if (!m_saved) return;
        __user_cap_data_struct lowered[2] = {m_data[0], m_data[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &m_header, lowered);
    }
    ~WithoutFileModeOverride() {
        if (m_saved) syscall(SYS_capset, &m_header, m_data);
    }
    WithoutFileModeOverride(const WithoutFileModeOverride&) = delete;
    WithoutFileModeOverride& operator=(const WithoutFileModeOverride&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_data[2]{};
    bool m_saved = false;
};

using LibusbPermissions = UsbEmulationFixture;

TEST_F(LibusbPermissions, ANodeThisUserMayNotOpenGivesTheUdevRuleAsTheReason) {
    plugIn(configOf("serial=AQ32-0001,revision=0x0044"), 0000);
    std::ostringstream out;
    {
        WithoutFileModeOverride guard;
        EXPECT_EQ(DeviceListing::run(out), 0);
    }
    const std::string listing = out.str();
    EXPECT_NE(listing.find("usb#vid_3a71&pid_0a30&rev_0044#bus001-port1-if1#"), std::string::npos) << listing;
    EXPECT_NE(listing.find("cannot open: permission denied: this user may not open the device node; a udev rule that "
                           "gives access to vendor id 3a71"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("vendor 3a71, product 0a30"), std::string::npos) << "the numbers come from the path\n"
                                                                            << listing;
    EXPECT_EQ(listing.find("manufacturer \"Orv\""), std::string::npos) << "no strings without an open device\n"
                                                                       << listing;
}

}  // namespace
}  // namespace Orv::Keel2
