#pragma once

#include "app/instance/HandOverConnection.h"
#include "app/instance/InstanceLocation.h"
#include "gp/common/UniqueFd.h"
#include "uia/app/ILoopSource.h"

#include <memory>
#include <vector>

namespace Orv {

// The running instance's side of the single-instance rule: it holds the lock of its location and
// listens on the socket for second starts. A message is checked again here (an existing absolute
// path for eOpenFile, a text of the URI pattern for eOpenText), sent to the current application as
// eOpenFile or eOpenText, and the main window comes to the front.
class InstanceMarker : public UIA::ILoopSource {
public:
    enum class eClaim { eClaimed, eHeldByOther, eFailed };

    // Takes the location's lock. When it is free this process becomes the running instance: a
    // socket a crashed instance left behind is replaced, and `marker` listens. When another
    // process holds the lock, that process is the running instance.
    static eClaim claim(const InstanceLocation& location, std::unique_ptr<InstanceMarker>& marker);

    // Stops listening, removes the socket and lets the lock go.
    ~InstanceMarker() override;
    InstanceMarker(const InstanceMarker&) = delete;
    InstanceMarker& operator=(const InstanceMarker&) = delete;

    // Hands a message to the current application; true when it handled the event.
    static bool deliver(const HandOverMessage& message);

    int pollDescriptor() const override { return m_listener.get(); }
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    InstanceMarker(InstanceLocation location, GP::UniqueFd lock, GP::UniqueFd listener);
    void finish(HandOverConnection* connection);

    InstanceLocation m_location;
    GP::UniqueFd m_lock;
    GP::UniqueFd m_listener;
    std::vector<std::unique_ptr<HandOverConnection>> m_connections;
};

}  // namespace Orv
