#pragma once

#include <filesystem>
#include <optional>

namespace Orv::Soak {

// The soak starts the program again and again as its own running instance: its instance marker
// goes into a runtime folder of its own (XDG_RUNTIME_DIR for this process), so an updater the user
// runs meanwhile neither stops the soak nor hears from it. Removed with this object.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    bool made() const { return m_path.has_value(); }

private:
    std::optional<std::filesystem::path> m_path;
};

}  // namespace Orv::Soak
