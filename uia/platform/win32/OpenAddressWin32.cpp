#include "uia/UiaPlatform.h"

#include "gp/common/Trace.h"
#include "gp/text/WideText.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <string>

namespace Orv::UIA {

namespace {

// ShellExecuteW answers a number above 32 when it started the handler of the address.
constexpr intptr_t kShellExecuteLastError = 32;

}  // namespace

bool Platform::openAddress(const std::string& address) {
    // The shell's "open" verb hands the address to the user's browser. It is one argument, never a
    // command line: ShellExecuteW takes the address as the file to open.
    const std::wstring file = GP::WideText::fromUtf8(address);
    const auto result =
        reinterpret_cast<intptr_t>(::ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    const bool started = result > kShellExecuteLastError;
    if (!started) GP::trace("+Open", "the shell did not open " + address + " (" + std::to_string(result) + ")");
    return started;
}

}  // namespace Orv::UIA
