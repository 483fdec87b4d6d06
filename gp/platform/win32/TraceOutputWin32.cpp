#include "gp/GpPlatform.h"

#include <windows.h>

namespace Orv::GP {

namespace {

// Text is converted to UTF-16 in pieces of at most this many bytes, on the stack: a piece of UTF-8
// never gives more UTF-16 units than it has bytes.
constexpr size_t kPieceBytes = 512;

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The length of the next piece: a piece ends before a character's continuation bytes, so no
// character is cut in two.
size_t pieceLength(std::string_view text) {
    if (text.size() <= kPieceBytes) return text.size();
    size_t length = kPieceBytes;
    while (length > 0 && isContinuationByte(text[length])) --length;
    return length > 0 ? length : kPieceBytes;
}

void writeBytes(HANDLE stream, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

void writeConsole(HANDLE console, const wchar_t* text, DWORD units) {
    while (units > 0) {
        DWORD written = 0;
        if (!::WriteConsoleW(console, text, units, &written, nullptr) || written == 0) return;
        text += written;
        units -= written;
    }
}

}  // namespace

// The standard error stream gets the bytes as they are, or the UTF-16 text when it is a console
// (which would show UTF-8 in its own code page); the debugger gets the UTF-16 text.
void writeTraceOutput(std::string_view text) {
    HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    const bool hasError = error != nullptr && error != INVALID_HANDLE_VALUE;
    DWORD consoleMode = 0;
    const bool isConsole = hasError && ::GetConsoleMode(error, &consoleMode) != FALSE;
    wchar_t wide[kPieceBytes + 1];
    while (!text.empty()) {
        const size_t length = pieceLength(text);
        const std::string_view piece = text.substr(0, length);
        text.remove_prefix(length);
        const int units = ::MultiByteToWideChar(CP_UTF8, 0, piece.data(), static_cast<int>(piece.size()), wide,
                                                static_cast<int>(kPieceBytes));
        if (hasError && !isConsole) writeBytes(error, piece);
        if (units <= 0) continue;
        if (isConsole) writeConsole(error, wide, static_cast<DWORD>(units));
        wide[units] = L'\0';
        ::OutputDebugStringW(wide);
    }
}

}  // namespace Orv::GP
