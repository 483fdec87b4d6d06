#pragma once

#include <memory>

namespace Orv {

// The terminal the program was started from, made ready for the console front end while this
// object lives: its output shows UTF-8 and redraws the progress line in place. POSIX terminals do
// both already; a Windows console is switched to the UTF-8 code page and to virtual-terminal
// processing. Where standard output is no terminal (a pipe, a file) nothing changes. What was
// changed is put back when the object goes: the console is shared with the shell that started the
// program, and keeps its settings after the program ends.
class StandardConsoleMode {
public:
    StandardConsoleMode();
    ~StandardConsoleMode();
    StandardConsoleMode(const StandardConsoleMode&) = delete;
    StandardConsoleMode& operator=(const StandardConsoleMode&) = delete;

    // Whether a setting of the terminal was changed (and will be put back).
    bool changed() const { return m_saved != nullptr; }

private:
    // What the platform changed, as it was before.
    struct tSaved;
    std::unique_ptr<tSaved> m_saved;
};

}  // namespace Orv
