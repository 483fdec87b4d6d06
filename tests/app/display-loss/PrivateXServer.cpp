/*
 * Starts a private Xvfb and learns its display number through a pipe. The constructor does it all:
 * it spawns the server, waits for the number and sets either the display name or the failure text.
 * The destructor and an explicit kill share one path, steered by the process id, where -1 means no
 * process to end.
 */
#include "PrivateXServer.h"

#include "gp/platform/posix/UniqueFd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace Orv::Testing {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadEnd = 0;
constexpr int kWriteEnd = 1;
// Where the server writes its display number once it accepts connections.
constexpr int kDisplayDescriptor = 3;
constexpr size_t kReadSize = 64;

}  // namespace

PrivateXServer::PrivateXServer() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        m_failure = "no pipe for the server's display number";
        return;
    }
    GP::UniqueFd reader(ends[kReadEnd]);
    GP::UniqueFd writer(ends[kWriteEnd]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 leaves the copy without close-on-exec, so the server keeps descriptor 3 while the
    // original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, writer.get(), kDisplayDescriptor);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // -noreset: the server would otherwise reset when its last client leaves.
    std::vector<std::string> arguments = {"Xvfb",      "-displayfd", std::to_string(kDisplayDescriptor),
                                          "-nolisten", "tcp",        "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a server that dies early shows up as end of file in the
    // read below, not as a wait until the deadline.
    writer.reset();
    if (m_pid <= 0) {
        m_failure = "Xvfb did not start (is the package xvfb installed?)";
        return;
    }
    std::string number;
    const auto deadline = Clock::now() + kStartBound;
    // The number may arrive in pieces, so they are gathered until the line end, the deadline or
    // the end of the pipe.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd descriptor{reader.get(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[kReadSize];
        const ssize_t got = ::read(reader.get(), buffer, sizeof buffer);
        if (got <= 0) break;
        number.append(buffer, static_cast<size_t>(got));
    }
    if (number.empty() || number.back() != '\n') {
        m_failure = "Xvfb did not announce its display";
        kill();
        return;
    }
    // The text "99\n" becomes the display name ":99".
    number.pop_back();
    m_displayName = ":" + number;
}

PrivateXServer::~PrivateXServer() { kill(); }

void PrivateXServer::kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    // Makes a later call, such as the destructor's after a test's kill, return early instead of
    // signalling a process id the system may have reused.
    m_pid = -1;
}

}  // namespace Orv::Testing
