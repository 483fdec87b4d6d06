/*
 * Spawns a helper program with its standard input and output on pipes, and gathers what it prints
 * while the test's own message loop keeps running. The constructor starts the child; both waits go
 * through runLoopUntil, which adds a loop source that appends output to m_text. The end of output
 * is remembered in m_outputEnded, so later waits return at once and judge the text already
 * gathered.
 */
#include "PeerProcess.h"

#include "uia/app/ILoopSource.h"
#include "uia/app/MessageLoop.h"
#include "uia/platform/posix/DescriptorWaitable.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Orv::UIA::Testing {

namespace {

constexpr int kReadEnd = 0;
constexpr int kWriteEnd = 1;
constexpr size_t kReadSize = 64 * 1024;

// The peer's output as a loop source, with the bound of the wait as its deadline.
class OutputSource : public ILoopSource {
public:
    // The deadline is fixed here, so each wait gets the full timeout from its own start.
    OutputSource(int descriptor, std::string& text, bool& ended)
        : m_descriptor(descriptor),
          m_text(text),
          m_ended(ended),
          m_deadline(GP::Clock::now() + PeerProcess::kPeerTimeout) {}
    tLoopWaitable waitable() const override { return descriptorWaitable(m_descriptor); }
    std::optional<GP::Clock::TimePoint> nextDeadline() const override { return m_deadline; }
    void dispatch(bool readable, GP::Clock::TimePoint now) override {
        if (now >= m_deadline) m_timedOut = true;
        if (!readable) return;
        char buffer[kReadSize];
        const ssize_t count = read(m_descriptor, buffer, sizeof buffer);
        // Zero means that no write end of the pipe is open any more; a read error counts as the
        // end too.
        if (count <= 0) {
            m_ended = true;
            return;
        }
        m_text.append(buffer, static_cast<size_t>(count));
    }
    bool timedOut() const { return m_timedOut; }

private:
    int m_descriptor;
    std::string& m_text;
    bool& m_ended;
    GP::Clock::TimePoint m_deadline;
    bool m_timedOut = false;
};

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& arguments) {
    int input[2];
    int output[2];
    // Close-on-exec keeps our pipe ends out of the child: holding the write end of its own input,
    // it would never see that input end. The copies made by dup2 below lose the flag and survive.
    if (pipe2(input, O_CLOEXEC) != 0) return;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[kReadEnd]);
        close(input[kWriteEnd]);
        return;
    }
    // These close when the constructor returns. If we kept the output's write end, reading would
    // never report the end.
    GP::UniqueFd childInput(input[kReadEnd]);
    GP::UniqueFd childOutput(output[kWriteEnd]);
    m_input.reset(input[kWriteEnd]);
    m_output.reset(output[kReadEnd]);

    std::vector<std::string> command = {LUMO_CLIPBOARD_PEER};
    command.insert(command.end(), arguments.begin(), arguments.end());
    // The pointers refer into the strings of `command`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childInput.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, childOutput.get(), STDOUT_FILENO);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

PeerProcess::~PeerProcess() {
    m_input.reset();
    // Once waitForExit has reaped the child, m_pid is -1, so no signal reaches a reused process
    // id.
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

template <class Done>
void PeerProcess::runLoopUntil(Done done) {
    OutputSource source(m_output.get(), m_text, m_outputEnded);
    MessageLoop::current().addSource(&source);
    while (!done() && !m_outputEnded && !source.timedOut()) MessageLoop::current().runOnePass();
    // The source is a local, so it must leave the loop before this returns.
    MessageLoop::current().removeSource(&source);
}

bool PeerProcess::waitForLine(std::string_view line) {
    // The newline makes sure that the line is complete. The search covers all text so far,
    // including output read by an earlier wait.
    const std::string wanted = std::string(line) + '\n';
    const auto printed = [&] { return m_text.find(wanted) != std::string::npos; };
    runLoopUntil(printed);
    return printed();
}

std::string PeerProcess::waitForExit(int& status) {
    runLoopUntil([] { return false; });
    status = -1;
    // After a timeout waitpid is skipped, since it could block; status stays -1 and the destructor
    // kills the child.
    if (m_outputEnded && waitpid(m_pid, &status, 0) == m_pid) m_pid = -1;
    return m_text;
}

}  // namespace Orv::UIA::Testing
