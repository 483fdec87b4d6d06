#pragma once

#include "gp/platform/posix/UniqueFd.h"

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA::Testing {

// The clipboard peer program running beside the test, with its output read while the test's
// message loop runs, so that the test program answers the peer's requests meanwhile.
class PeerProcess {
public:
    // Bounds every wait for the peer, so that a peer that hangs fails the test instead.
    static constexpr std::chrono::seconds kPeerTimeout{30};

    explicit PeerProcess(const std::vector<std::string>& arguments);
    // Ends the peer's input (a serving peer then ends), and kills it if it still runs.
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // Runs the loop until the peer says it owns the clipboard; false when it ended first.
    bool waitUntilOwning() { return waitForLine("owning"); }
    // Runs the loop until the peer has printed the line; false when it ended first.
    bool waitForLine(std::string_view line);
    // Runs the loop until the peer has ended; its whole output, and its exit status in `status`.
    std::string waitForExit(int& status);

private:
    // Runs the loop, reading the output, until `done` holds or the output ended; bounded.
    template <class Done>
    void runLoopUntil(Done done);

    pid_t m_pid = -1;
    GP::UniqueFd m_input;
    GP::UniqueFd m_output;
    std::string m_text;
    bool m_outputEnded = false;
};

}  // namespace Orv::UIA::Testing
