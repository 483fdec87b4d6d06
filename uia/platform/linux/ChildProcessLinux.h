#pragma once

#include "gp/platform/posix/UniqueFd.h"
#include "uia/app/ILoopSource.h"

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA {

class MessageLoop;

// A program run beside the message loop: its standard output is collected as it comes and its end
// is noticed through the loop (a pidfd), so the loop never waits for it. The arguments go to the
// program as they are, never through a shell; standard input is empty, standard error is ours.
class ChildProcessLinux final : public ILoopSource {
public:
    struct tResult {
        std::optional<int> exitStatus;  // nothing when a signal ended the program
        std::string output;
        bool outputCut = false;  // the program wrote more than kOutputLimit bytes; the rest is dropped
    };
    using Finished = std::function<void(const tResult& result)>;

    static constexpr size_t kOutputLimit = 64 * 1024;

    // Starts arguments[0], looked up on PATH. `finished` runs once, on the loop's thread, after the
    // program has closed its output and ended. nullptr with `error` when it cannot be started.
    static std::unique_ptr<ChildProcessLinux> start(const std::vector<std::string>& arguments, MessageLoop& loop,
                                                    Finished finished, std::string& error);

    // A program still running is killed and waited for.
    ~ChildProcessLinux() override;
    ChildProcessLinux(const ChildProcessLinux&) = delete;
    ChildProcessLinux& operator=(const ChildProcessLinux&) = delete;

    // ILoopSource: the output until it closes, then the pidfd until the program ends.
    tLoopWaitable waitable() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    ChildProcessLinux(MessageLoop& loop, Finished finished, pid_t pid, GP::UniqueFd output, GP::UniqueFd exit);
    void readOutput();
    void collectExit();

    MessageLoop& m_loop;
    Finished m_finished;
    pid_t m_pid;
    GP::UniqueFd m_output;
    GP::UniqueFd m_exit;
    tResult m_result;
};

}  // namespace Orv::UIA
