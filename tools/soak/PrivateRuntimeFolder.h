#pragma once

#include <filesystem>
#include <optional>

namespace Orv::Soak {

// The soak starts the program again and again as its own running instance: the instance keeps its
// place in a scope of the soak's own, so an updater the user runs meanwhile neither stops the soak
// nor hears from it. Made before the first window, on the thread that runs the program.
//   POSIX: a runtime folder of its own (XDG_RUNTIME_DIR for this process), removed with this
//   object.
//   Windows: a desktop of its own for this thread, among whose windows a second start would look
//   for the running instance, and after which the instance's mutex is named.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    ~PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

    bool made() const { return m_made; }

private:
    bool m_made = false;
    // What goes with this object, where something does.
    std::optional<std::filesystem::path> m_folder;
};

}  // namespace Orv::Soak
