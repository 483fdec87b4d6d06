#pragma once

#include "uia/app/ILoopSource.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace Orv::UIA {

class MessageLoop;

struct DbusMessageUnref {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
// A message with one reference, dropped when the pointer goes.
using DbusMessagePtr = std::unique_ptr<sd_bus_message, DbusMessageUnref>;

// One connection to the system or the session bus through sd-bus.
//
// Method calls wait synchronously for their reply, at most for the time the caller gives, so a
// program without a message loop (the console front end) can use them. When a loop runs, the
// connection can be served by it as one more source: then signal handlers and anything else that
// arrives run on the loop's thread. The connection belongs to the thread that opened it, and a
// handler it runs must not destroy it (hand it to MessageLoop::deleteLater instead).
class DbusConnection final : public ILoopSource {
public:
    enum class eBus { eSystem, eSession };

    // An error as D-Bus names it ("org.freedesktop.DBus.Error.AccessDenied") with its text.
    struct tError {
        std::string name;
        std::string message;

        // The error an sd-bus call or an error reply carries.
        static tError from(const sd_bus_error& busError);

        bool is(std::string_view errorName) const { return name == errorName; }
        // "name: message", or the message alone when there is no name.
        std::string text() const;
    };

    struct tMethod {
        std::string_view destination;
        std::string_view path;
        std::string_view interface;
        std::string_view member;
    };

    static constexpr std::string_view kNoReplyError = "org.freedesktop.DBus.Error.NoReply";

    // Connects (the addresses come from DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS when
    // set). Returns nullptr and says why in `error` when there is no such bus.
    static std::unique_ptr<DbusConnection> open(eBus bus, tError& error);

    ~DbusConnection() override;
    DbusConnection(const DbusConnection&) = delete;
    DbusConnection& operator=(const DbusConnection&) = delete;

    sd_bus* handle() const { return m_bus; }

    // A method call for the caller to append its arguments to; nullptr with `error` on failure.
    DbusMessagePtr newMethodCall(const tMethod& method, tError& error);
    // Sends `message` and waits for its reply at most `timeout` (connecting included). Returns the
    // reply, or nullptr with the peer's error, or kNoReplyError when the time ran out.
    DbusMessagePtr call(sd_bus_message* message, std::chrono::milliseconds timeout, tError& error);

    // Lets `loop` serve the connection until the connection goes or stopServing is called.
    void serveFrom(MessageLoop& loop);
    void stopServing();

    // ILoopSource
    tLoopWaitable waitable() const override;
    bool hasPendingEvents() const override;
    std::optional<GP::Clock::TimePoint> nextDeadline() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    explicit DbusConnection(sd_bus* bus) : m_bus(bus) {}

    sd_bus* m_bus;
    MessageLoop* m_loop = nullptr;
};

}  // namespace Orv::UIA
