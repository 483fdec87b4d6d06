#include "gp/common/FatalError.h"

#include "gp/common/Assertion.h"
#include "gp/common/MessageBox.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Orv::GP {

namespace {

constexpr size_t kMaxReportedText = 1024;
constexpr size_t kMaxMessageBoxText = 1023;

std::atomic<bool> g_throws{false};
// Counts down once per fatal error; a second one while the first is being reported (from another
// thread, or from the message box itself) ends the process at once instead of showing a second box.
std::atomic<int> g_guard{1};
std::mutex g_hookMutex;
FatalErrorHook g_before;
FatalErrorFinalHook g_after;

// Only plain ASCII texts of reasonable length are repeated to the user; anything else may be
// corrupt memory and is left out.
const char* usableText(const char* text) {
    if (text == nullptr) return nullptr;
    size_t length = ::strnlen(text, kMaxReportedText);
    if (length >= kMaxReportedText) return nullptr;
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return nullptr;
    }
    return text;
}

}  // namespace

void FatalErrorOptions::setThrows(bool throws) { g_throws = throws; }

bool FatalErrorOptions::throws() { return g_throws; }

void FatalErrorOptions::setHooks(FatalErrorHook before, FatalErrorFinalHook after) {
    std::lock_guard lock(g_hookMutex);
    g_before = std::move(before);
    g_after = std::move(after);
}

void fatalError(const char* file, int line, const char* message, intptr_t value) {
    file = usableText(file);
    message = usableText(message);
    if (g_throws) throw Assertion::exception(file, line, message);

    if (g_guard.fetch_sub(1) - 1 < 0) std::_Exit(1);

    FatalErrorHook before;
    FatalErrorFinalHook after;
    {
        std::lock_guard lock(g_hookMutex);
        before = g_before;
        after = g_after;
    }
    if (before) before(file, line, message, value);

    const char* shownFile = file != nullptr ? file : "";
    std::string text = message != nullptr ? fmt::format("Error {}:{}\n\n{}", shownFile, line, message)
                                          : fmt::format("Error {}:{}", shownFile, line);
    if (text.size() > kMaxMessageBoxText) text.resize(kMaxMessageBoxText);
    showMessageBox(text, eMessageBoxButtons::eOk, eMessageBoxResult::eOk, eMessageBoxIcon::eNone);

    if (after) after();
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace Orv::GP
