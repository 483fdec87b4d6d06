/*
 * Points XDG_RUNTIME_DIR at a fresh temporary folder, for this process and children it starts
 * later, and deletes the folder on destruction.
 */
#include "tools/soak/PrivateRuntimeFolder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

namespace Orv::Soak {

PrivateRuntimeFolder::PrivateRuntimeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-soak-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) return;
    m_folder = pattern;
    if (::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1) != 0) {
        std::error_code ignored;
        std::filesystem::remove(*m_folder, ignored);
        m_folder.reset();
        return;
    }
    // Reached only when both the folder and the variable are set.
    m_made = true;
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
    std::error_code ignored;  // a folder left in /tmp is no reason to fail the soak
    if (m_folder) std::filesystem::remove_all(*m_folder, ignored);
}

}  // namespace Orv::Soak
