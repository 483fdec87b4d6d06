/*
 * Wraps one asynchronous sd-bus call: start queues the message with the object itself as callback
 * data, and onReply turns the reply or the error it carries into one handler call. The slot in
 * m_slot ties the two together.
 */
#include "uia/platform/linux/DbusPendingCall.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace Orv::UIA {

std::unique_ptr<DbusPendingCall> DbusPendingCall::start(DbusConnection& connection, sd_bus_message* message,
                                                        std::chrono::microseconds timeout, Handler handler,
                                                        DbusConnection::tError& error) {
    std::unique_ptr<DbusPendingCall> call(new DbusPendingCall(std::move(handler)));
    // sd-bus reads a time-out of 0 as its own default: the shortest real wait is one microsecond.
    const auto wait = static_cast<uint64_t>(std::max(timeout, std::chrono::microseconds(1)).count());
    int result =
        sd_bus_call_async(connection.handle(), &call->m_slot, message, &DbusPendingCall::onReply, call.get(), wait);
    // Returning here destroys the half-made object; its slot is still null, which
    // sd_bus_slot_unref accepts.
    if (result < 0) {
        error = {"", std::string("cannot send the call (") + std::strerror(-result) + ")"};
        return nullptr;
    }
    return call;
}

// Dropping the slot cancels a call still pending, so sd-bus cannot call back with a dangling
// pointer.
DbusPendingCall::~DbusPendingCall() { sd_bus_slot_unref(m_slot); }

int DbusPendingCall::onReply(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto* call = static_cast<DbusPendingCall*>(self);
    if (const sd_bus_error* failure = sd_bus_message_get_error(reply)) {
        call->m_handler(nullptr, DbusConnection::tError::from(*failure));
    } else {
        call->m_handler(reply, {});
    }
    return 0;
}

}  // namespace Orv::UIA
