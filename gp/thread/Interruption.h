#pragma once

#include <chrono>
#include <stop_token>

namespace Orv::GP {

// Stopping a thread at the places where it waits, without handing a stop token down every call.
//
// A thread that may be told to stop makes its std::stop_token current with a StopScope (a
// WorkerThread does so for its task). From then on the clock's sleeps and the waits of device
// access are interruption points: once a stop is requested they throw Interrupted, which the
// thread's top level takes as the end of its task. A thread without a current token never stops
// there.

// Thrown at an interruption point of a thread whose stop was requested.
struct Interrupted {};

// Makes `token` the calling thread's stop token for the scope's life.
class StopScope {
public:
    explicit StopScope(std::stop_token token);
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    std::stop_token m_token;
    const std::stop_token* m_previous;
};

// While one lives, the calling thread's interruption points do nothing and its sleeps last their
// whole time; stopRequested still tells. Code that must leave a device in a known state checks
// stopRequested at the places where it may stop.
class InterruptionDisabled {
public:
    InterruptionDisabled();
    ~InterruptionDisabled();
    InterruptionDisabled(const InterruptionDisabled&) = delete;
    InterruptionDisabled& operator=(const InterruptionDisabled&) = delete;
};

// Whether a stop of the calling thread has been requested.
bool stopRequested();

// Throws Interrupted when a stop of the calling thread has been requested and interruption is
// not disabled.
void interruptionPoint();

// Sleeps for a real (wall-clock) duration; an interruption point that also ends the sleep early
// when the stop is requested meanwhile.
void sleepInterruptibly(std::chrono::nanoseconds duration);

}  // namespace Orv::GP
