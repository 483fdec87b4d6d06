#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/dialogs/FileDialogRequest.h"
#include "uia/platform/linux/DbusConnection.h"
#include "uia/platform/linux/DbusPendingCall.h"
#include "uia/platform/linux/DbusSignalMatch.h"
#include "uia/platform/linux/FileDialogOutcome.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Orv::UIA {

class MessageLoop;

// One file dialog shown by the desktop portal (org.freedesktop.portal.FileChooser) over the
// session bus, without blocking the loop: the portal's version is asked first (which also tells
// whether a portal answers at all), then the Response signal of the request is subscribed to,
// then OpenFile or SaveFile is called, and the user's answer arrives as that signal.
class FileChooserPortal final : public ILoopSource {
public:
    static constexpr std::string_view kService = "org.freedesktop.portal.Desktop";
    static constexpr std::string_view kPath = "/org/freedesktop/portal/desktop";
    static constexpr std::string_view kInterface = "org.freedesktop.portal.FileChooser";
    static constexpr std::string_view kOpenFile = "OpenFile";
    static constexpr std::string_view kSaveFile = "SaveFile";
    static constexpr std::string_view kVersionProperty = "version";
    static constexpr std::string_view kRequestInterface = "org.freedesktop.portal.Request";
    static constexpr std::string_view kResponse = "Response";
    static constexpr std::string_view kClose = "Close";
    // A request's object: this prefix, the caller's unique name without ':' and with '.' as '_',
    // '/', and the caller's handle token.
    static constexpr std::string_view kRequestPathPrefix = "/org/freedesktop/portal/desktop/request/";
    // OpenFile learnt the "directory" option in this version; an older portal would offer files.
    static constexpr uint32_t kFirstVersionWithFolders = 3;
    // Response codes.
    static constexpr uint32_t kResponseSuccess = 0;
    static constexpr uint32_t kResponseCancelled = 1;
    static constexpr uint32_t kResponseEndedOtherwise = 2;

    // The outcome a Response signal tells, read from its arguments: the response code, then the
    // results, whose "uris" entry names the chosen file. What the portal sends is data from another
    // process: anything unexpected is a failed outcome.
    static FileDialogOutcome outcomeOf(sd_bus_message* signal);
    // Bound of each method call to the portal (which may first have to be started by the bus), in
    // real time.
    static constexpr std::chrono::seconds kCallBound{25};
    // Bound of the user's answer once the portal took the request, in program time. Generous,
    // because a user may take a while; past it the dialog is closed, so a portal that never answers
    // ends too.
    static constexpr std::chrono::minutes kAnswerBound{30};

    using OutcomeHandler = std::function<void(const FileDialogOutcome& outcome)>;

    // Connects to the session bus and asks for the portal; the rest runs through `loop`, and
    // `handler` hears the outcome once. nullptr with `reason` when there is no session bus.
    static std::unique_ptr<FileChooserPortal> start(const FileDialogRequest& request, MessageLoop& loop,
                                                    OutcomeHandler handler, std::string& reason);

    // A dialog still open is closed.
    ~FileChooserPortal() override;
    FileChooserPortal(const FileChooserPortal&) = delete;
    FileChooserPortal& operator=(const FileChooserPortal&) = delete;

    // ILoopSource: the bound of the answer.
    std::optional<GP::Clock::TimePoint> nextDeadline() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;

private:
    enum class eState { eAskingVersion, eSubscribing, eCalling, eWaitingForAnswer, eOver };

    FileChooserPortal(const FileDialogRequest& request, MessageLoop& loop, OutcomeHandler handler,
                      std::unique_ptr<DbusConnection> bus);

    bool askVersion(std::string& reason);
    void onVersion(sd_bus_message* reply, const DbusConnection::tError& error);
    void subscribe();
    void onSubscribed(const DbusConnection::tError* error);
    void callChooser();
    DbusMessagePtr buildChooserCall(DbusConnection::tError& error);
    void onChooserReply(sd_bus_message* reply, const DbusConnection::tError& error);
    void onResponse(sd_bus_message* signal);
    void closeRequest();
    void finish(FileDialogOutcome outcome);

    FileDialogRequest m_request;
    MessageLoop& m_loop;
    OutcomeHandler m_handler;
    // Declared first, so the calls and the match below go before it.
    std::unique_ptr<DbusConnection> m_bus;
    std::unique_ptr<DbusPendingCall> m_versionCall;
    std::unique_ptr<DbusPendingCall> m_chooserCall;
    std::unique_ptr<DbusSignalMatch> m_response;
    eState m_state = eState::eAskingVersion;
    std::string m_token;
    // The portal's unique name on the bus: calls go to it, and only its signals are heard.
    std::string m_portal;
    std::string m_requestPath;
    std::optional<GP::Clock::TimePoint> m_answerDeadline;
};

}  // namespace Orv::UIA
