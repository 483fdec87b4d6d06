#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace Orv::Testing {

// Sets (or, with nothing, removes) an environment variable of this process while the object lives,
// and puts back what was there before.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : m_name(std::move(name)) {
        if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
        assign(value);
    }
    ~ScopedEnvironmentVariable() { assign(m_previous); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

    void assign(const std::optional<std::string>& value) const {
#if defined(_WIN32)
        // The C runtime's environment, which getenv reads; an empty value removes the variable.
        ::_putenv_s(m_name.c_str(), value ? value->c_str() : "");
#else
        if (value) {
            ::setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
#endif
    }

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};

}  // namespace Orv::Testing
