#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <memory>
#include <string_view>

namespace Orv::UIA {

class DbusConnection;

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

    // Asks the bus for the signals and waits for its answer (within sd-bus's own call time-out);
    // nullptr when the bus refuses the match.
    static std::unique_ptr<DbusSignalMatch> subscribe(DbusConnection& connection, const tSignal& signal,
                                                      Handler handler);

    ~DbusSignalMatch();
    DbusSignalMatch(const DbusSignalMatch&) = delete;
    DbusSignalMatch& operator=(const DbusSignalMatch&) = delete;

private:
    explicit DbusSignalMatch(Handler handler) : m_handler(std::move(handler)) {}
    static int onSignal(sd_bus_message* signal, void* self, sd_bus_error* error);

    Handler m_handler;
    sd_bus_slot* m_slot = nullptr;
};

}  // namespace Orv::UIA
