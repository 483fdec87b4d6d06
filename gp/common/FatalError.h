#pragma once

#include <cstdint>
#include <functional>

namespace Orv::GP {

// Reports an error the program cannot go on from: "Error FILE:LINE" (and the message) in a message
// box, then the process ends with exit code 1. With the throw option set, it throws
// Assertion::exception instead. The value is handed only to the first hook.
[[noreturn]] void fatalError(const char* file, int line, const char* message, intptr_t value = 0);

// Hooks run around the message box: the first before it (with everything fatalError received),
// the second after it, just before the process ends.
using FatalErrorHook = std::function<void(const char* file, int line, const char* message, intptr_t value)>;
using FatalErrorFinalHook = std::function<void()>;

class FatalErrorOptions {
public:
    static void setThrows(bool throws);
    static bool throws();
    static void setHooks(FatalErrorHook before, FatalErrorFinalHook after);
};

}  // namespace Orv::GP

// The source location is the file's name without its folders, so reports do not depend on where
// the program was built.
#define GP_FATAL_ERROR(message) ::Orv::GP::fatalError(__FILE_NAME__, __LINE__, (message))
#define GP_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : ::Orv::GP::fatalError(__FILE_NAME__, __LINE__, #condition))
