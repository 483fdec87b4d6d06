/*
 * Starts programs in two ways: restartUnderEmulation swaps the current process for the wrapper,
 * while run forks a child, waits for it and turns its end into an exit status. An environment
 * variable, which survives exec, tells the restarted process that the wrapper has been tried.
 * During the wait the child's number sits in a global that the termination handler reads, and the
 * former signal handling returns once the child has ended.
 */
#include "tools/sim-usb/platform/posix/CommandRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace Orv::Keel2 {

namespace {

constexpr const char* kWrapper = "umockdev-wrapper";
constexpr const char* kOwnProgram = "/proc/self/exe";
constexpr const char* kPreload = "libumockdev-preload";
constexpr const char* kRestarted = "LUMO_SIM_USB_UNDER_WRAPPER";

// Zero means there is no child to signal. It is atomic because the handler may read it at any
// point in run.
std::atomic<pid_t> g_command{0};

void passOnTermination(int signal) {
    const pid_t command = g_command.load();
    // The test for a positive number matters: kill with 0 would signal this process's whole group.
    if (command > 0) kill(command, signal);
}

// The pointers borrow from words, which must stay alive and unchanged until exec has used them.
// The closing null is how execvp finds the end of the list.
std::vector<char*> argvOf(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// The program's own path, so that the wrapper starts this very build whatever PATH says.
std::string ownProgram() {
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink(kOwnProgram, path.data(), path.size());
    if (length <= 0) return {};
    // readlink writes no terminating zero, so its returned length is what cuts the buffer to the
    // path.
    path.resize(static_cast<size_t>(length));
    return path;
}

}  // namespace

bool CommandRunner::underEmulation() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::strstr(preload, kPreload) != nullptr;
}

std::string CommandRunner::restartUnderEmulation(const std::vector<std::string>& arguments) {
    // Once is enough: a wrapper that does not preload umockdev would start this again and again.
    if (std::getenv(kRestarted) != nullptr) return std::string(kWrapper) + " did not load umockdev's preload library";
    setenv(kRestarted, "1", 1);
    const std::string self = ownProgram();
    if (self.empty()) return std::string("cannot find this program: ") + std::strerror(errno);
    std::vector<std::string> words = {kWrapper, self};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argvOf(words);
    execvp(kWrapper, argv.data());
    return std::string("cannot start ") + kWrapper + ": " + std::strerror(errno);
}

int CommandRunner::run(const std::vector<std::string>& command) {
    std::vector<char*> argv = argvOf(command);
    // Ctrl-C and Ctrl-\ go to the whole foreground group; this process waits for the command's
    // answer to them, so that the request log is still written.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction interrupt {};
    struct sigaction quit {};
    // Ignored before the fork, so there is no moment when the child runs and Ctrl-C could still
    // end this process.
    sigaction(SIGINT, &ignore, &interrupt);
    sigaction(SIGQUIT, &ignore, &quit);

    const pid_t child = fork();
    if (child == 0) {
        // An ignored signal stays ignored across exec; without this the command would not react to
        // Ctrl-C by default.
        sigaction(SIGINT, &interrupt, nullptr);
        sigaction(SIGQUIT, &quit, nullptr);
        execvp(argv[0], argv.data());
        std::cerr << "lumo-sim-usb: cannot start " << command.front() << ": " << std::strerror(errno) << "\n";
        // Leaves without running exit handlers or flushing stdio buffers copied from the parent,
        // which are the parent's to handle.
        _exit(kCannotStart);
    }
    if (child < 0) {
        std::cerr << "lumo-sim-usb: cannot start " << command.front() << ": " << std::strerror(errno) << "\n";
        return kCannotStart;
    }
    // Stored before the handler is installed, so the handler finds the child from its first call.
    g_command = child;
    struct sigaction terminate {};
    terminate.sa_handler = passOnTermination;
    struct sigaction previousTerminate {};
    sigaction(SIGTERM, &terminate, &previousTerminate);

    int status = 0;
    pid_t waited = 0;
    do {
        // The handler is installed without SA_RESTART, so a passed-on SIGTERM interrupts this wait
        // with EINTR; the loop then goes on waiting for the child.
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Once the child is reaped its number may go to another process, so the handler must no longer
    // use it.
    g_command = 0;
    sigaction(SIGTERM, &previousTerminate, nullptr);
    sigaction(SIGINT, &interrupt, nullptr);
    sigaction(SIGQUIT, &quit, nullptr);
    if (waited < 0) return kCannotStart;
    // A command ended by SIGTERM, number 15, gives 128 + 15 = 143.
    if (WIFSIGNALED(status)) return kSignalBase + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}  // namespace Orv::Keel2
