/*
 * Sends trace output to a file in a temporary folder, so that a test can read it back as text and
 * count its lines.
 */
#pragma once

#include "gp/common/Trace.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace Orv::Testing {

// Collects the trace lines written while it lives, in a file of its own.
class TraceCapture {
public:
    TraceCapture() { EXPECT_TRUE(GP::Trace::setOutputFile(m_file)); }
    // Runs before the members are destroyed, so the trace leaves the file before its folder is
    // removed.
    ~TraceCapture() { GP::Trace::setSystemOutput(); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::string text() const {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    // Declared before m_file, whose initialiser uses its path.
    TemporaryFolder m_folder{"lumo-trace"};
    std::filesystem::path m_file = m_folder.path() / "trace.txt";
};

// Counts newlines, so an unterminated last line is left out: "a\nb" gives 1.
inline size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace Orv::Testing
