#pragma once

#include "app/instance/HandOverMessage.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace Orv {

// The second start's side: hands one message to the running instance of an application and waits
// for its answer. Made by the platform, which also checks that the peer it reached runs as this
// user.
class HandOverClient {
public:
    // How long to keep trying to reach an instance that holds its place but is not listening yet.
    static constexpr std::chrono::seconds kConnectPatience{2};
    // How long the running instance may take to handle the message.
    static constexpr std::chrono::seconds kAnswerPatience{5};

    // Whether the running instance of `appId` handled the message's event; nothing when it could
    // not be reached or did not answer (its loop has ended, or it hangs).
    static std::optional<bool> send(std::string_view appId, const HandOverMessage& message);
};

}  // namespace Orv
