#pragma once

#include "app/instance/HandOverMessage.h"
#include "app/instance/InstanceLocation.h"

#include <chrono>

namespace Orv {

// The second start's side: hands one message to the running instance and waits for its answer.
class HandOverClient {
public:
    // How long to keep trying to reach an instance that holds the lock but is not listening yet.
    static constexpr std::chrono::seconds kConnectPatience{2};
    // How long the running instance may take to handle the message.
    static constexpr std::chrono::seconds kAnswerPatience{5};

    // True when the running instance handled the message's event.
    static bool send(const InstanceLocation& location, const HandOverMessage& message);
};

}  // namespace Orv
