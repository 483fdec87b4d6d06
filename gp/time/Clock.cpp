/*
 * Derives program time from the steady clock through two anchors and a factor, which all threads
 * share under one mutex. Readers work on a copy of the scale, so the lock is not held while they
 * sleep.
 */
#include "gp/time/Clock.h"

#include "gp/thread/Interruption.h"

#include <algorithm>
#include <mutex>

namespace Orv::GP {

namespace {

struct Scale {
    std::chrono::steady_clock::time_point realAnchor = std::chrono::steady_clock::now();
    Clock::TimePoint programAnchor = realAnchor;
    double factor = 1.0;
};

std::mutex g_scaleMutex;
Scale g_scale;

Scale currentScale() {
    std::lock_guard lock(g_scaleMutex);
    return g_scale;
}

Clock::TimePoint programTime(const Scale& scale, std::chrono::steady_clock::time_point real) {
    auto elapsed = std::chrono::duration<double, std::nano>(real - scale.realAnchor) * scale.factor;
    return scale.programAnchor + std::chrono::duration_cast<Clock::Duration>(elapsed);
}

}  // namespace

Clock::TimePoint Clock::now() { return programTime(currentScale(), std::chrono::steady_clock::now()); }

Clock::Duration Clock::toRealDuration(Duration duration) {
    double factor = currentScale().factor;
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::nano>(duration) / factor);
}

void Clock::sleepFor(Duration duration) {
    // A deadline already past still reaches the interruption point. The factor is read once, so
    // changing it does not alter a sleep under way.
    sleepInterruptibly(duration <= Duration::zero()
                           ? std::chrono::nanoseconds::zero()
                           : std::chrono::duration_cast<std::chrono::nanoseconds>(toRealDuration(duration)));
}

void Clock::sleepUntil(TimePoint deadline) { sleepFor(deadline - now()); }

void Clock::setSpeedUp(double factor) {
    std::lock_guard lock(g_scaleMutex);
    auto real = std::chrono::steady_clock::now();
    // Must come before the two assignments below, as it needs the old anchor and factor. Going
    // from 1 to 50 after 10 s puts the anchor at 10 s; one real second later program time is at 60
    // s.
    g_scale.programAnchor = programTime(g_scale, real);
    g_scale.realAnchor = real;
    // At least 1, so toRealDuration does not divide by zero.
    g_scale.factor = std::max(factor, 1.0);
}

double Clock::speedUp() { return currentScale().factor; }

}  // namespace Orv::GP
