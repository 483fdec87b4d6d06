#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Orv::Keel2 {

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

}  // namespace Orv::Keel2
