#pragma once

#include "uia/platform/linux/DbusConnection.h"

#include <systemd/sd-bus.h>

#include <functional>
#include <memory>
#include <string_view>

namespace Orv::UIA {

// A subscription to one signal on a connection: the handler runs for every matching signal the
// connection processes (on the loop's thread when a loop serves it) until the object goes.
class DbusSignalMatch {
public:
    // Empty fields match anything.
    struct tSignal {
        std::string_view sender;
        std::string_view path;
        std::string_view interface;
        std::string_view member;
    };
    using Handler = std::function<void(sd_bus_message* signal)>;
    // Told once whether the bus took the match: `error` is null when it did.
    using Installed = std::function<void(const DbusConnection::tError* error)>;

    // Asks the bus for the signals and waits for its answer (within sd-bus's own call time-out);
    // nullptr when the bus refuses the match.
    static std::unique_ptr<DbusSignalMatch> subscribe(DbusConnection& connection, const tSignal& signal,
                                                      Handler handler);
    // The same without waiting: the request goes out now, and `installed` runs (on the loop's
    // thread when a loop serves the connection) once the bus has answered. Signals sent after that
    // answer reach the handler; messages the connection sends after this call reach the bus after
    // the request, so a signal caused by a later call is never missed. nullptr when the request
    // cannot be queued.
    static std::unique_ptr<DbusSignalMatch> subscribeAsync(DbusConnection& connection, const tSignal& signal,
                                                           Handler handler, Installed installed);

    ~DbusSignalMatch();
    DbusSignalMatch(const DbusSignalMatch&) = delete;
    DbusSignalMatch& operator=(const DbusSignalMatch&) = delete;

private:
    explicit DbusSignalMatch(Handler handler, Installed installed = {})
        : m_handler(std::move(handler)), m_installed(std::move(installed)) {}
    static int onSignal(sd_bus_message* signal, void* self, sd_bus_error* error);
    static int onInstalled(sd_bus_message* reply, void* self, sd_bus_error* error);

    Handler m_handler;
    Installed m_installed;
    sd_bus_slot* m_slot = nullptr;
};

}  // namespace Orv::UIA
