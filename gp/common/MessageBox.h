#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::GP {

enum class eMessageBoxButtons : int {
    eOk = 0,
    eOkCancel = 1,
    eYesNo = 2,
    eYesNoCancel = 3,
    eRetryCancel = 4,
    eAbortRetryIgnore = 5
};
enum class eMessageBoxResult : int { eOk = 0, eCancel = 1, eYes = 2, eNo = 3, eAbort = 4, eRetry = 5, eIgnore = 6 };
enum class eMessageBoxIcon : int { eNone = 0, eError = 1, eWarning = 2, eQuestion = 3, eInformation = 4 };

// A message box ready to be drawn: the caption already resolved, the text valid UTF-8, the buttons
// from left to right and the index of the default one.
struct tMessageBoxRequest {
    std::string text;
    std::string caption;
    std::vector<eMessageBoxResult> buttons;
    size_t defaultButton = 0;
    eMessageBoxIcon icon = eMessageBoxIcon::eNone;
};

// Replaces the whole message box (tests, tools); called with the caller's own arguments.
using MessageBoxHandler =
    std::function<eMessageBoxResult(std::string_view text, eMessageBoxButtons buttons, eMessageBoxResult defaultResult,
                                    eMessageBoxIcon icon, const char* caption)>;
// Draws a request and waits for the user's answer; the window layer installs one when a display
// is open.
using MessageBoxPresenter = std::function<eMessageBoxResult(const tMessageBoxRequest& request)>;

// The modal message box. A replacement handler, when installed, answers alone. Otherwise the
// presenter shows the box; without one (no display) the question goes to stderr and the default
// button answers. A null caption means the application name.
eMessageBoxResult showMessageBox(std::string_view text, eMessageBoxButtons buttons, eMessageBoxResult defaultResult,
                                 eMessageBoxIcon icon, const char* caption = nullptr);

// What a box answers where none can be shown: the question goes to stderr and the default button
// answers. Presenters use it when they cannot show their window (another thread than the UI's).
eMessageBoxResult answerWithoutDisplay(const tMessageBoxRequest& request);

// An empty function removes the handler or presenter. Both may be set from any thread.
void setMessageBoxHandler(MessageBoxHandler handler);
void setMessageBoxPresenter(MessageBoxPresenter presenter);

// The buttons of a set, left to right; an unknown set shows OK alone.
std::vector<eMessageBoxResult> messageBoxButtons(eMessageBoxButtons buttons);
// The button whose result equals the requested default, else the first.
size_t defaultButtonIndex(eMessageBoxButtons buttons, eMessageBoxResult defaultResult);
// The English label of a result ("OK", "Cancel", "Yes", ...).
std::string_view messageBoxResultLabel(eMessageBoxResult result);

}  // namespace Orv::GP
