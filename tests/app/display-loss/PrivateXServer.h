#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace Orv::Testing {

// An X server of the test's own: Xvfb on a display number it chooses itself, which the test may
// kill to see what a client does when its display goes. Nothing else uses it.
class PrivateXServer {
public:
    // Bound of the wait for the server to come up.
    static constexpr std::chrono::seconds kStartBound{20};

    PrivateXServer();
    // Kills the server if it still runs.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Empty when the server runs, else why it does not.
    const std::string& failure() const { return m_failure; }
    // The value of DISPLAY that reaches it, ":N".
    const std::string& displayName() const { return m_displayName; }

    // Ends the server at once, as a crash or a kill by the session would; returns once it is gone.
    void kill();

private:
    pid_t m_pid = -1;
    std::string m_displayName;
    std::string m_failure;
};

}  // namespace Orv::Testing
