#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace Orv::Testing {

// A new, empty folder under the system's temporary folder, open to this user only, removed with
// everything in it when the object goes. Its name joins a prefix, the clock and a counter, and it is made with
// create_directory, which fails on a name that exists: two tests, or two test programs, never share
// one.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix = "lumo-test") {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (;;) {
            std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                              (prefix + "-" + std::to_string(stamp) + "-" + std::to_string(++counter));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                // Closed to others, as mkdtemp makes its folders.
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, error);
                m_path = candidate;
                return;
            }
            if (error) return;  // not a name taken: the temporary folder itself is unusable
        }
    }
    ~TemporaryFolder() {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when no folder could be made.
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace Orv::Testing
