/*
 * Runs the probe program with posix_spawn and collects its standard output through a pipe. The
 * constructor builds the argument list and the environment, starts the process and keeps the read
 * end. A test may read single lines first and then call finish, which takes the rest and checks
 * the exit status; the destructor cleans up when finish was not called.
 */
#include "tests/app/instance/ProbeProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace Orv::Testing {

// The value -1 marks a descriptor already closed or a process already waited for, so that the
// destructor skips it.
class ProbeProcess::Native {
public:
    pid_t pid = -1;
    int output = -1;
};

ProbeProcess::ProbeProcess(const std::vector<std::string>& arguments, const std::string& workingFolder,
                           const Environment& environment)
    : m_native(std::make_unique<Native>()) {
    int output[2];
    // Close-on-exec keeps both ends out of the probe; it gets just the copy made on its standard
    // output.
    EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (!workingFolder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    std::vector<std::string> argumentTexts{LUMO_INSTANCE_PROBE};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentTexts) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The test's environment, with the added variables in place of any of the same name.
    std::vector<std::string> variables;
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    for (char** variable = environ; *variable != nullptr; ++variable) {
        bool replaced = false;
        for (const auto& [name, value] : environment) {
            // The character after the name must be '=', so an added "TMP" does not replace
            // "TMPDIR=/x", where that character is 'D'.
            replaced = replaced ||
                       (std::strncmp(*variable, name.c_str(), name.size()) == 0 && (*variable)[name.size()] == '=');
        }
        if (!replaced) variables.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    EXPECT_EQ(::posix_spawn(&m_native->pid, LUMO_INSTANCE_PROBE, &actions, nullptr, argv.data(), envp.data()), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    // The write end was closed just before, as reads would otherwise never see the end of the
    // output.
    m_native->output = output[0];
}

ProbeProcess::~ProbeProcess() {
    // Closed before the wait, so a probe still writing fails on the broken pipe instead of
    // blocking on a full one and holding up the wait.
    if (m_native->output >= 0) ::close(m_native->output);
    if (m_native->pid > 0) ::waitpid(m_native->pid, nullptr, 0);
}

std::string ProbeProcess::readLine() {
    std::string line;
    // Reading one byte at a time takes nothing beyond the line end, which leaves the rest for the
    // next readLine or finish.
    char c;
    while (::read(m_native->output, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

std::string ProbeProcess::finish() {
    std::string text;
    char buffer[256];
    ssize_t count;
    // The output is drained before the wait, because a probe blocked on a full pipe would never
    // exit.
    while ((count = ::read(m_native->output, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(count));
    ::close(m_native->output);
    m_native->output = -1;
    int status = 0;
    ::waitpid(m_native->pid, &status, 0);
    m_native->pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "probe status " << status;
    return text;
}

}  // namespace Orv::Testing
