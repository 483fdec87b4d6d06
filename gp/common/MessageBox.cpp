#include "gp/common/MessageBox.h"

#include "gp/common/ApplicationIdentity.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace Orv::GP {

namespace {

std::mutex g_boxMutex;
MessageBoxHandler g_handler;
MessageBoxPresenter g_presenter;

// The length of the valid UTF-8 sequence at the start of the text, or 0 when it is broken:
// a bad lead byte, a missing continuation, an overlong form, a surrogate or a value past U+10FFFF.
size_t validSequenceLength(std::string_view text) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    uint32_t value = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3F);
    }
    bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    return overlong || surrogate || value > 0x10FFFF ? 0 : length;
}

// Texts arrive as UTF-8 from anywhere in the program; each broken byte is dropped rather than
// shown as garbage or passed on to a renderer that might reject the whole text.
std::string validUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        size_t length = validSequenceLength(text);
        valid.append(text.substr(0, length));
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return valid;
}

}  // namespace

eMessageBoxResult answerWithoutDisplay(const tMessageBoxRequest& request) {
    eMessageBoxResult answer = request.buttons[request.defaultButton];
    std::string choices;
    for (size_t i = 0; i < request.buttons.size(); ++i) {
        if (i > 0) choices += ", ";
        choices += messageBoxResultLabel(request.buttons[i]);
    }
    std::string line = fmt::format("{}: {}\n  [{}] answered {} (no display)\n", request.caption, request.text, choices,
                                   messageBoxResultLabel(answer));
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return answer;
}

std::vector<eMessageBoxResult> messageBoxButtons(eMessageBoxButtons buttons) {
    using R = eMessageBoxResult;
    switch (buttons) {
    case eMessageBoxButtons::eOk: return {R::eOk};
    case eMessageBoxButtons::eOkCancel: return {R::eOk, R::eCancel};
    case eMessageBoxButtons::eYesNo: return {R::eYes, R::eNo};
    case eMessageBoxButtons::eYesNoCancel: return {R::eYes, R::eNo, R::eCancel};
    case eMessageBoxButtons::eRetryCancel: return {R::eRetry, R::eCancel};
    case eMessageBoxButtons::eAbortRetryIgnore: return {R::eAbort, R::eRetry, R::eIgnore};
    }
    return {R::eOk};
}

size_t defaultButtonIndex(eMessageBoxButtons buttons, eMessageBoxResult defaultResult) {
    std::vector<eMessageBoxResult> set = messageBoxButtons(buttons);
    auto found = std::find(set.begin(), set.end(), defaultResult);
    return found == set.end() ? 0 : static_cast<size_t>(found - set.begin());
}

std::string_view messageBoxResultLabel(eMessageBoxResult result) {
    switch (result) {
    case eMessageBoxResult::eOk: return "OK";
    case eMessageBoxResult::eCancel: return "Cancel";
    case eMessageBoxResult::eYes: return "Yes";
    case eMessageBoxResult::eNo: return "No";
    case eMessageBoxResult::eAbort: return "Abort";
    case eMessageBoxResult::eRetry: return "Retry";
    case eMessageBoxResult::eIgnore: return "Ignore";
    }
    return "?";
}

void setMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(g_boxMutex);
    g_handler = std::move(handler);
}

void setMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard lock(g_boxMutex);
    g_presenter = std::move(presenter);
}

eMessageBoxResult showMessageBox(std::string_view text, eMessageBoxButtons buttons, eMessageBoxResult defaultResult,
                                 eMessageBoxIcon icon, const char* caption) {
    // The functions are copied out so that they run unlocked: a handler may show another box or
    // replace itself.
    MessageBoxHandler handler;
    MessageBoxPresenter presenter;
    {
        std::lock_guard lock(g_boxMutex);
        handler = g_handler;
        presenter = g_presenter;
    }
    if (handler) return handler(text, buttons, defaultResult, icon, caption);

    tMessageBoxRequest request;
    request.text = validUtf8(text);
    request.caption = caption != nullptr ? validUtf8(caption) : validUtf8(ApplicationIdentity::name());
    request.buttons = messageBoxButtons(buttons);
    request.defaultButton = defaultButtonIndex(buttons, defaultResult);
    request.icon = icon;
    return presenter ? presenter(request) : answerWithoutDisplay(request);
}

}  // namespace Orv::GP
