#pragma once

#include "app/instance/HandOverMessage.h"

#include <memory>
#include <string_view>

namespace Orv {

// The running instance's side of the single-instance rule. While a marker lives, this process is
// the running instance of its application and second starts reach it through the platform's
// rendezvous (a Unix socket on POSIX, a message-only window on Windows). Whatever arrives there is
// checked again by deliver: anything on the computer may knock, not only our own second start.
class InstanceMarker {
public:
    enum class eClaim { eClaimed, eHeldByOther, eFailed };

    // Tries to make this process the running instance of `appId`. eClaimed: `marker` holds the
    // place from now on. eHeldByOther: another process is the running instance. eFailed: this
    // start cannot take part in the rule; the always-on "+Instance" trace says why. Made by the
    // platform: a running instance that ended, or crashed, never keeps the place.
    static eClaim claim(std::string_view appId, std::unique_ptr<InstanceMarker>& marker);

    // Gives the place up: the next start becomes the running instance.
    virtual ~InstanceMarker() = default;
    InstanceMarker(const InstanceMarker&) = delete;
    InstanceMarker& operator=(const InstanceMarker&) = delete;

    // Hands a message to the current application: an existing absolute path as eOpenFile, a text
    // of the URI pattern as eOpenText, anything else not at all; the main window then comes to the
    // front. True when the application handled the event.
    static bool deliver(const HandOverMessage& message);

protected:
    InstanceMarker() = default;
};

}  // namespace Orv
