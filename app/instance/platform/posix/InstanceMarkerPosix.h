#pragma once

#include "app/instance/InstanceMarker.h"
#include "app/instance/platform/posix/HandOverConnectionPosix.h"
#include "app/instance/platform/posix/InstanceLocationPosix.h"
#include "gp/platform/posix/UniqueFd.h"
#include "uia/app/ILoopSource.h"

#include <memory>
#include <vector>

namespace Orv {

// The running instance on POSIX: it holds the lock of its location and listens on the socket for
// second starts, one connection each, served by the message loop. Only peers of this user are
// heard.
class InstanceMarkerPosix : public InstanceMarker, public UIA::ILoopSource {
public:
    // Takes the location's lock. When it is free this process becomes the running instance: a
    // socket a crashed instance left behind is replaced, and `marker` listens. When another
    // process holds the lock, that process is the running instance.
    static eClaim claim(const InstanceLocationPosix& location, std::unique_ptr<InstanceMarker>& marker);

    // Stops listening, removes the socket and lets the lock go.
    ~InstanceMarkerPosix() override;

    UIA::tLoopWaitable waitable() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    InstanceMarkerPosix(InstanceLocationPosix location, GP::UniqueFd lock, GP::UniqueFd listener);
    void finish(HandOverConnectionPosix* connection);

    InstanceLocationPosix m_location;
    GP::UniqueFd m_lock;
    GP::UniqueFd m_listener;
    std::vector<std::unique_ptr<HandOverConnectionPosix>> m_connections;
};

}  // namespace Orv
