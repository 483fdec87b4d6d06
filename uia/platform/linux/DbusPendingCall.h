#pragma once

#include "uia/platform/linux/DbusConnection.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Orv::UIA {

// A method call whose reply arrives later: the handler runs once, on the loop's thread when a loop
// serves the connection, with the reply or with the reason there is none. Destroying the object
// before that forgets the call; the handler then never runs. The handler must not destroy the
// object that runs it (MessageLoop::deleteLater can).
class DbusPendingCall {
public:
    // `reply` is null when the call failed, and `error` says why (kNoReplyError once the time ran
    // out).
    using Handler = std::function<void(sd_bus_message* reply, const DbusConnection::tError& error)>;

    // Sends `message`; the reply is awaited at most `timeout` of real time. nullptr with `error`
    // when the message cannot be queued.
    static std::unique_ptr<DbusPendingCall> start(DbusConnection& connection, sd_bus_message* message,
                                                  std::chrono::microseconds timeout, Handler handler,
                                                  DbusConnection::tError& error);

    ~DbusPendingCall();
    DbusPendingCall(const DbusPendingCall&) = delete;
    DbusPendingCall& operator=(const DbusPendingCall&) = delete;

private:
    explicit DbusPendingCall(Handler handler) : m_handler(std::move(handler)) {}
    static int onReply(sd_bus_message* reply, void* self, sd_bus_error* error);

    Handler m_handler;
    sd_bus_slot* m_slot = nullptr;
};

}  // namespace Orv::UIA
