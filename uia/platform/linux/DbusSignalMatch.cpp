/*
 * Subscribes to D-Bus signals through sd-bus match rules, either waiting for the bus to confirm
 * the rule or learning of it later through a callback. Both forms hand sd-bus the object's address
 * as callback data and keep the slot, whose life is the life of the subscription. onSignal and
 * onInstalled turn that address back into the object and call its handlers.
 */
#include "uia/platform/linux/DbusSignalMatch.h"

#include <string>

namespace Orv::UIA {

namespace {

// sd-bus takes a null pointer for "any".
const char* orAny(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

std::unique_ptr<DbusSignalMatch> DbusSignalMatch::subscribe(DbusConnection& connection, const tSignal& signal,
                                                            Handler handler) {
    std::unique_ptr<DbusSignalMatch> match(new DbusSignalMatch(std::move(handler)));
    // The views need not end in a NUL, so they are copied into strings whose c_str() sd-bus can
    // take.
    std::string sender(signal.sender), path(signal.path), interface(signal.interface), member(signal.member);
    // The synchronous form waits for the bus to confirm the match rule, so no signal sent after
    // this returns is missed.
    int result = sd_bus_match_signal(connection.handle(), &match->m_slot, orAny(sender), orAny(path), orAny(interface),
                                     orAny(member), &DbusSignalMatch::onSignal, match.get());
    if (result < 0) return nullptr;
    return match;
}

std::unique_ptr<DbusSignalMatch> DbusSignalMatch::subscribeAsync(DbusConnection& connection, const tSignal& signal,
                                                                 Handler handler, Installed installed) {
    std::unique_ptr<DbusSignalMatch> match(new DbusSignalMatch(std::move(handler), std::move(installed)));
    std::string sender(signal.sender), path(signal.path), interface(signal.interface), member(signal.member);
    int result = sd_bus_match_signal_async(connection.handle(), &match->m_slot, orAny(sender), orAny(path),
                                           orAny(interface), orAny(member), &DbusSignalMatch::onSignal,
                                           &DbusSignalMatch::onInstalled, match.get());
    if (result < 0) return nullptr;
    return match;
}

// Dropping the slot removes the match, so neither callback can run on a destroyed object.
DbusSignalMatch::~DbusSignalMatch() { sd_bus_slot_unref(m_slot); }

int DbusSignalMatch::onSignal(sd_bus_message* signal, void* self, sd_bus_error*) {
    static_cast<DbusSignalMatch*>(self)->m_handler(signal);
    return 0;  // other matches see the signal too
}

int DbusSignalMatch::onInstalled(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto* match = static_cast<DbusSignalMatch*>(self);
    if (const sd_bus_error* refusal = sd_bus_message_get_error(reply)) {
        // The handler gets a pointer to this local copy, valid only during the call.
        const DbusConnection::tError error = DbusConnection::tError::from(*refusal);
        match->m_installed(&error);
    } else {
        match->m_installed(nullptr);
    }
    return 0;
}

}  // namespace Orv::UIA
