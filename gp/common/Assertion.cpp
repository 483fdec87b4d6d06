#include "gp/common/Assertion.h"

#include <fmt/format.h>

namespace Orv::GP {

// Each exception keeps its own text: a text shared by all exceptions would change under a caught
// exception whenever another one is thrown, on this thread or another.
Assertion::exception::exception(const char* file, int line, const char* message)
    : m_file(file != nullptr ? file : ""), m_line(line), m_message(message != nullptr ? message : "") {
    m_text = message != nullptr ? fmt::format("Assertion in {}:{} {}", m_file, m_line, m_message)
                                : fmt::format("Assertion in {}:{}", m_file, m_line);
    if (m_text.size() > kMaxTextLength) m_text.resize(kMaxTextLength);
}

}  // namespace Orv::GP
