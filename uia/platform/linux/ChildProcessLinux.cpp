#include "uia/platform/linux/ChildProcessLinux.h"

#include "uia/app/MessageLoop.h"
#include "uia/platform/posix/DescriptorWaitable.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace Orv::UIA {

namespace {

constexpr const char* kEmptyInput = "/dev/null";
constexpr int kFirstNonStandardDescriptor = 3;
constexpr size_t kReadChunk = 4096;

std::string errnoText(int number) { return std::strerror(number); }

// waitpid, retrying when a signal interrupts it.
pid_t waitFor(pid_t pid, int& status, int options) {
    pid_t result = 0;
    while ((result = ::waitpid(pid, &status, options)) < 0 && errno == EINTR) {}
    return result;
}

// Debian 12's <sys/pidfd.h> declares pidfd_open without C linkage, so the system call is made
// directly.
int pidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// SIGKILL cannot be caught or ignored, so the wait blocks only until the kernel has ended the
// child; without it a zombie would stay behind.
void killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitFor(pid, status, 0);
}

// The child starts with default signal handling and nothing blocked, whatever this process set up
// for itself (an ignored SIGPIPE, say), and with standard input, output and error only.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    explicit SpawnSetup(int outputWriteEnd) {
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they are added. The closing from
        // descriptor 3 up has to come last: it would otherwise close the pipe's write end before
        // it is copied to standard output.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, kEmptyInput, O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outputWriteEnd, STDOUT_FILENO);
        posix_spawn_file_actions_addclosefrom_np(&actions, kFirstNonStandardDescriptor);
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        // The mask and the default set above take effect only with these two flags.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::unique_ptr<ChildProcessLinux> ChildProcessLinux::start(const std::vector<std::string>& arguments,
                                                            MessageLoop& loop, Finished finished, std::string& error) {
    if (arguments.empty()) {
        error = "no program named";
        return nullptr;
    }
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of other programs this process starts: a stray copy of the
    // write end would hold the pipe open after the child has ended.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = "no pipe for its output (" + errnoText(errno) + ")";
        return nullptr;
    }
    GP::UniqueFd readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);
    // Only our end becomes non-blocking; the child still writes to an ordinary blocking pipe.
    if (::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK) != 0) {
        error = "cannot read its output without waiting (" + errnoText(errno) + ")";
        return nullptr;
    }

    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = 0;
    {
        SpawnSetup setup(writeEnd.get());
        spawned = ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    }
    // Our copy of the write end must go, or read would never report the end of the output.
    writeEnd.reset();
    // posix_spawnp returns the error number itself and does not report through errno.
    if (spawned != 0) {
        error = errnoText(spawned);
        return nullptr;
    }
    GP::UniqueFd exit(pidfdOpen(pid));
    if (!exit) {
        // The text is made before killAndReap, whose calls could overwrite errno.
        error = "cannot watch it (" + errnoText(errno) + ")";
        killAndReap(pid);
        return nullptr;
    }
    return std::unique_ptr<ChildProcessLinux>(
        new ChildProcessLinux(loop, std::move(finished), pid, std::move(readEnd), std::move(exit)));
}

ChildProcessLinux::ChildProcessLinux(MessageLoop& loop, Finished finished, pid_t pid, GP::UniqueFd output,
                                     GP::UniqueFd exit)
    : m_loop(loop), m_finished(std::move(finished)), m_pid(pid), m_output(std::move(output)), m_exit(std::move(exit)) {
    m_loop.addSource(this);
}

ChildProcessLinux::~ChildProcessLinux() {
    m_loop.removeSource(this);
    // collectExit sets m_pid to -1 after reaping, so a number the system has since given to
    // another process is not killed here.
    if (m_pid > 0) killAndReap(m_pid);
}

tLoopWaitable ChildProcessLinux::waitable() const {
    return descriptorWaitable(m_output ? m_output.get() : m_exit.get());
}

void ChildProcessLinux::dispatch(bool readable, GP::Clock::TimePoint) {
    if (!readable) return;
    if (m_output) {
        readOutput();
    } else {
        collectExit();
    }
}

void ChildProcessLinux::readOutput() {
    std::array<char, kReadChunk> buffer;
    for (;;) {
        const ssize_t got = ::read(m_output.get(), buffer.data(), buffer.size());
        if (got > 0) {
            // With 65000 bytes held and 4096 read, room is 536: 536 bytes are kept and outputCut
            // is set. Later chunks keep 0 bytes but are still read, so the program does not block
            // on a full pipe.
            const size_t room = kOutputLimit - m_result.output.size();
            const size_t kept = std::min(room, static_cast<size_t>(got));
            m_result.output.append(buffer.data(), kept);
            m_result.outputCut = m_result.outputCut || kept < static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // The pipe is empty for now but still open; the loop calls again when more arrives.
        if (got < 0 && errno == EAGAIN) return;
        // The end of the output, or an error that ends it: the program's end comes next.
        m_output.reset();
        return;
    }
}

void ChildProcessLinux::collectExit() {
    int status = 0;
    const pid_t ended = waitFor(m_pid, status, WNOHANG);
    if (ended == 0) return;  // a readable pidfd means the program has ended; this cannot last
    // A status that cannot be had (someone else reaped the program) counts as an unknown end.
    if (ended == m_pid && WIFEXITED(status)) m_result.exitStatus = WEXITSTATUS(status);
    // The child's state is cleared before the handler runs, so a later destruction finds nothing
    // to kill.
    m_pid = -1;
    m_exit.reset();
    m_loop.removeSource(this);
    m_finished(m_result);
}

}  // namespace Orv::UIA
