#pragma once

#include "app/instance/HandOverMessage.h"
#include "app/instance/InstanceLocation.h"

#include <chrono>
#include <optional>

namespace Orv {

// The second start's side: hands one message to the running instance and waits for its answer.
class HandOverClient {
public:
    // How long to keep trying to reach an instance that holds the lock but is not listening yet.
    static constexpr std::chrono::seconds kConnectPatience{2};
    // How long the running instance may take to handle the message.
    static constexpr std::chrono::seconds kAnswerPatience{5};

    // Whether the running instance handled the message's event; nothing when it could not be
    // reached or did not answer (its loop has ended, or it hangs).
    static std::optional<bool> send(const InstanceLocation& location, const HandOverMessage& message);
};

}  // namespace Orv
