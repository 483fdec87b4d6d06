#pragma once

#include <exception>
#include <string>

namespace Orv::GP {

// The foundation's assertion type. A fatal error throws it instead of ending the process when the
// throw option is set, so tests and tools can observe fatal paths.
class Assertion {
public:
    class exception : public std::exception {
    public:
        // The message may be null. The text is "Assertion in FILE:LINE MESSAGE", or
        // "Assertion in FILE:LINE" without a message, cut to kMaxTextLength bytes.
        exception(const char* file, int line, const char* message);

        const char* what() const noexcept override { return m_text.c_str(); }
        const std::string& file() const { return m_file; }
        int line() const { return m_line; }
        const std::string& message() const { return m_message; }

        static constexpr size_t kMaxTextLength = 1023;

    private:
        std::string m_file;
        int m_line;
        std::string m_message;
        std::string m_text;
    };
};

}  // namespace Orv::GP
