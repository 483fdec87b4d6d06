#include "uia/platform/linux/DbusConnection.h"

#include "gp/common/Trace.h"
#include "uia/app/MessageLoop.h"
#include "uia/platform/posix/DescriptorWaitable.h"

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

namespace Orv::UIA {

namespace {

constexpr uint64_t kNoTimeout = std::numeric_limits<uint64_t>::max();

DbusConnection::tError errorFromCode(int negativeErrno, std::string_view what) {
    return {"", std::string(what) + " (" + std::strerror(-negativeErrno) + ")"};
}

// Takes over an sd-bus error, freeing it; falls back to the errno text when it is not set.
DbusConnection::tError takeError(sd_bus_error& busError, int negativeErrno, std::string_view what) {
    DbusConnection::tError error;
    if (sd_bus_error_is_set(&busError)) {
        error = DbusConnection::tError::from(busError);
    } else {
        error = errorFromCode(negativeErrno, what);
    }
    sd_bus_error_free(&busError);
    return error;
}

std::chrono::microseconds monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) +
           std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

DbusConnection::tError DbusConnection::tError::from(const sd_bus_error& busError) {
    return {busError.name ? busError.name : "", busError.message ? busError.message : ""};
}

std::string DbusConnection::tError::text() const { return name.empty() ? message : name + ": " + message; }

std::unique_ptr<DbusConnection> DbusConnection::open(eBus bus, tError& error) {
    sd_bus* handle = nullptr;
    int result = bus == eBus::eSystem ? sd_bus_open_system(&handle) : sd_bus_open_user(&handle);
    if (result < 0) {
        error = errorFromCode(
            result, bus == eBus::eSystem ? "the system bus cannot be reached" : "the session bus cannot be reached");
        return nullptr;
    }
    return std::unique_ptr<DbusConnection>(new DbusConnection(handle));
}

DbusConnection::~DbusConnection() {
    stopServing();
    // Messages already queued (a last reply, a signal) still go out before the socket closes. A bus
    // still in its handshake has nothing to send: sd_bus_flush would wait for the handshake to end.
    if (sd_bus_is_ready(m_bus) > 0) sd_bus_flush(m_bus);
    sd_bus_close_unref(m_bus);
}

DbusMessagePtr DbusConnection::newMethodCall(const tMethod& method, tError& error) {
    std::string destination(method.destination), path(method.path), interface(method.interface), member(method.member);
    sd_bus_message* message = nullptr;
    int result = sd_bus_message_new_method_call(m_bus, &message, destination.c_str(), path.c_str(), interface.c_str(),
                                                member.c_str());
    if (result < 0) {
        error = errorFromCode(result, "cannot build the call " + interface + "." + member);
        return nullptr;
    }
    return DbusMessagePtr(message);
}

DbusMessagePtr DbusConnection::call(sd_bus_message* message, std::chrono::milliseconds timeout, tError& error) {
    const std::chrono::microseconds deadline = monotonicNow() + timeout;
    // sd_bus_call would wait for the connection's authentication without the caller's bound; the
    // handshake is driven here so that a bus that never answers costs at most `timeout`.
    for (;;) {
        int ready = sd_bus_is_ready(m_bus);
        if (ready < 0) {
            error = errorFromCode(ready, "the bus connection failed");
            return nullptr;
        }
        if (ready > 0) break;
        int processed = sd_bus_process(m_bus, nullptr);
        if (processed < 0) {
            error = errorFromCode(processed, "the bus connection failed");
            return nullptr;
        }
        if (processed > 0) continue;
        std::chrono::microseconds left = deadline - monotonicNow();
        if (left <= std::chrono::microseconds::zero()) {
            error = {std::string(kNoReplyError), "the bus did not accept the connection in time"};
            return nullptr;
        }
        sd_bus_wait(m_bus, static_cast<uint64_t>(left.count()));
    }

    std::chrono::microseconds left = std::max(deadline - monotonicNow(), std::chrono::microseconds(1));
    sd_bus_error busError = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int result = sd_bus_call(m_bus, message, static_cast<uint64_t>(left.count()), &busError, &reply);
    if (result < 0) {
        error = takeError(busError, result, "the call failed");
        return nullptr;
    }
    sd_bus_error_free(&busError);
    return DbusMessagePtr(reply);
}

void DbusConnection::serveFrom(MessageLoop& loop) {
    stopServing();
    m_loop = &loop;
    loop.addSource(this);
}

void DbusConnection::stopServing() {
    if (m_loop) m_loop->removeSource(this);
    m_loop = nullptr;
}

tLoopWaitable DbusConnection::waitable() const { return descriptorWaitable(sd_bus_get_fd(m_bus)); }

bool DbusConnection::hasPendingEvents() const {
    // Output the socket could not take at once waits for the next pass; so do messages already read.
    int events = sd_bus_get_events(m_bus);
    uint64_t timeout = kNoTimeout;
    return (events > 0 && (events & POLLOUT)) || (sd_bus_get_timeout(m_bus, &timeout) >= 0 && timeout == 0);
}

std::optional<GP::Clock::TimePoint> DbusConnection::nextDeadline() const {
    // sd-bus gives an absolute CLOCK_MONOTONIC time (a pending call's or the handshake's limit).
    uint64_t timeout = kNoTimeout;
    if (sd_bus_get_timeout(m_bus, &timeout) < 0 || timeout == kNoTimeout) return std::nullopt;
    auto realLeft = std::max(std::chrono::microseconds(timeout) - monotonicNow(), std::chrono::microseconds::zero());
    auto programLeft = std::chrono::duration_cast<GP::Clock::Duration>(
        std::chrono::duration<double, std::micro>(realLeft.count() * GP::Clock::speedUp()));
    return GP::Clock::now() + programLeft;
}

void DbusConnection::dispatch(bool, GP::Clock::TimePoint) {
    // Each sd_bus_process handles at most one message; the rest would wait for the next wake-up.
    int result = 0;
    while ((result = sd_bus_process(m_bus, nullptr)) > 0) {}
    // A broken connection would keep its descriptor readable for ever: the loop stops serving it.
    if (result < 0) {
        GP::trace("+DBus", std::string("a bus connection broke (") + std::strerror(-result) + "); its signals stop");
        stopServing();
    }
}

}  // namespace Orv::UIA
