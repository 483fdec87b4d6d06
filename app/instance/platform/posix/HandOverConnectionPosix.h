#pragma once

#include "app/instance/HandOverMessage.h"
#include "gp/platform/posix/UniqueFd.h"
#include "uia/app/ILoopSource.h"

#include <functional>
#include <string>

namespace Orv {

// One second start talking to the running instance. It reads one message without blocking the
// UI thread, has it delivered, answers whether it was handled and closes. A malformed message,
// an early end or a peer that takes too long is dropped without an answer.
class HandOverConnectionPosix : public UIA::ILoopSource {
public:
    static constexpr std::chrono::seconds kTimeLimit{2};

    // Gets the message, returns whether the application handled it.
    using Deliver = std::function<bool(const HandOverMessage&)>;
    // Called once, from the connection's own dispatch, when it is done. The owner must not destroy
    // the connection there and then: it hands it to the loop's deleteLater.
    using Finished = std::function<void(HandOverConnectionPosix*)>;

    HandOverConnectionPosix(GP::UniqueFd descriptor, Deliver deliver, Finished finished);
    ~HandOverConnectionPosix() override;
    HandOverConnectionPosix(const HandOverConnectionPosix&) = delete;
    HandOverConnectionPosix& operator=(const HandOverConnectionPosix&) = delete;

    UIA::tLoopWaitable waitable() const override;
    std::optional<GP::Clock::TimePoint> nextDeadline() const override { return m_deadline; }
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    // False when the peer closed or sent more than one message can hold.
    bool receive();

    GP::UniqueFd m_descriptor;
    Deliver m_deliver;
    Finished m_finished;
    GP::Clock::TimePoint m_deadline;
    std::string m_received;
};

}  // namespace Orv
