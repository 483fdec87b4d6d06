/*
 * Gathers trace output in a pipe so a test can read it back as text and count its lines.
 */
#pragma once

#include "gp/common/Trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace Orv::UIA::Testing {

// Collects the trace lines written while it lives.
class TraceCapture {
public:
    TraceCapture() {
        // Non-blocking, so reading an empty pipe ends the loop in text() instead of hanging.
        EXPECT_EQ(::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK), 0);
        GP::Trace::setOutput(m_pipe[1]);
    }
    ~TraceCapture() {
        // Tracing is turned away first, so nothing writes to a closed descriptor.
        GP::Trace::setOutput(-1);
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // Keeps what it drained, so a later call returns the earlier lines too.
    std::string text() {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_pipe[0], buffer, sizeof buffer)) > 0) m_text.append(buffer, static_cast<size_t>(got));
        return m_text;
    }

private:
    int m_pipe[2] = {-1, -1};
    std::string m_text;
};

inline size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace Orv::UIA::Testing
