#include "uia/UiaPlatform.h"

#include "gp/common/Trace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Orv::UIA {

namespace {

constexpr const char* kOpener = "xdg-open";
constexpr int kExecFailed = 127;
// Every descriptor from here on is closed in the opener: it gets standard input, output and error.
constexpr unsigned kFirstNonStandardDescriptor = 3;

}  // namespace

bool Platform::openAddress(const std::string& address) {
    // The opener may run as long as the browser it starts: it is started from a child that ends at
    // once, so nothing is left for this process to wait for.
    char* const arguments[] = {const_cast<char*>(kOpener), const_cast<char*>(address.c_str()), nullptr};
    const pid_t child = fork();
    if (child < 0) {
        GP::trace("+Open", std::string("cannot start ") + kOpener + ": " + std::strerror(errno));
        return false;
    }
    if (child == 0) {
        const pid_t opener = fork();
        if (opener == 0) {
            ::close_range(kFirstNonStandardDescriptor, ~0U, 0);
            execvp(kOpener, arguments);
            _exit(kExecFailed);
        }
        _exit(opener < 0 ? kExecFailed : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    const bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!started) GP::trace("+Open", std::string("cannot start ") + kOpener);
    return started;
}

}  // namespace Orv::UIA
