#include "app/console/StandardConsoleMode.h"

#include <cstdio>
#include <iostream>

#include <windows.h>

namespace Orv {

// The console's output code page and output mode before the program changed them.
struct StandardConsoleMode::tSaved {
    HANDLE output = nullptr;
    UINT codePage = 0;
    DWORD mode = 0;
};

StandardConsoleMode::StandardConsoleMode() {
    HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == nullptr || output == INVALID_HANDLE_VALUE || !::GetConsoleMode(output, &mode)) return;
    auto saved = std::make_unique<tSaved>();
    saved->output = output;
    saved->codePage = ::GetConsoleOutputCP();
    saved->mode = mode;
    // The program writes UTF-8 bytes; the console decodes them with its output code page.
    const bool utf8 = ::SetConsoleOutputCP(CP_UTF8) != 0;
    // Processed output moves to the line's start on "\r"; virtual-terminal processing (Windows 10
    // and later) reads control sequences as a terminal does. A console without it keeps its mode.
    const bool terminal =
        ::SetConsoleMode(output, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (utf8 || terminal) m_saved = std::move(saved);
}

StandardConsoleMode::~StandardConsoleMode() {
    if (!m_saved) return;
    // What is still buffered is shown with the settings it was written for.
    std::cout.flush();
    std::fflush(stdout);
    ::SetConsoleMode(m_saved->output, m_saved->mode);
    ::SetConsoleOutputCP(m_saved->codePage);
}

}  // namespace Orv
