#pragma once

#include "uia/app/ILoopSource.h"

namespace Orv::UIA::Testing {

// Ends a loop that would otherwise wait for ever when what it waits for never comes.
class LoopDeadline : public ILoopSource {
public:
    explicit LoopDeadline(GP::Clock::Duration after) : m_at(GP::Clock::now() + after) {}
    std::optional<GP::Clock::TimePoint> nextDeadline() const override {
        return m_passed ? std::nullopt : std::optional(m_at);
    }
    void dispatch(bool, GP::Clock::TimePoint) override { m_passed = true; }
    bool passed() const { return m_passed; }

private:
    GP::Clock::TimePoint m_at;
    bool m_passed = false;
};

}  // namespace Orv::UIA::Testing
