/*
 * Shows a file dialog through the desktop portal as a chain of asynchronous steps on the session
 * bus. The version reply leads to a subscription for the answer signal, its confirmation to the
 * chooser call, and the answer to finish, which hands the outcome to the handler. m_state records
 * the step reached, so that callbacks arriving late are ignored. The connection is served by the
 * loop as its own source; the object is a second source, there only for the deadline on the user's
 * answer.
 */
#include "uia/platform/linux/FileChooserPortal.h"

#include "uia/app/MessageLoop.h"
#include "uia/dialogs/FileTypeFilters.h"
#include "uia/dialogs/FileUri.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Orv::UIA {

namespace {

using tError = DbusConnection::tError;
using eMode = FileDialogRequest::eMode;

constexpr std::string_view kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr std::string_view kGet = "Get";
constexpr std::string_view kTokenPrefix = "lumo_file_dialog_";
constexpr uint32_t kGlobFilter = 0;  // the other kind of filter entry is a MIME type
// The option keys are plain C strings because sd-bus's variadic append functions cannot take a
// string_view.
constexpr const char* kOptionHandleToken = "handle_token";
constexpr const char* kOptionDirectory = "directory";
constexpr const char* kOptionFilters = "filters";
constexpr const char* kOptionCurrentFolder = "current_folder";
constexpr std::string_view kResultUris = "uris";

// Calls are bounded in real time, as the bus counts it: a faster program clock does not make the
// portal process answer sooner.
constexpr std::chrono::microseconds kCallTimeout = FileChooserPortal::kCallBound;

// Tokens are unique within the process, so two dialogs never share a request path.
std::string nextToken() {
    static unsigned counter = 0;
    return std::string(kTokenPrefix) + std::to_string(++counter);
}

// ":1.42" -> "1_42", as the portal names its requests.
std::string requestPathElement(std::string_view uniqueName) {
    // An object path element may hold only letters, digits and underscores, so the colon and the
    // dots have to go.
    std::string element(uniqueName.starts_with(':') ? uniqueName.substr(1) : uniqueName);
    std::replace(element.begin(), element.end(), '.', '_');
    return element;
}

// For failures in getting the portal to take the request; failed() is for an answer that cannot be
// used or did not come in time.
FileDialogOutcome unavailable(std::string reason) {
    return {FileDialogOutcome::eKind::eUnavailable, {}, std::move(reason)};
}

FileDialogOutcome failed(std::string reason) { return {FileDialogOutcome::eKind::eFailed, {}, std::move(reason)}; }

// sd-bus returns errors as negative errno values, so the sign is turned before the lookup.
std::string errnoText(int negativeErrno) { return std::strerror(-negativeErrno); }

// Appends the a(sa(us)) list of the request's types as the "filters" entry of the options.
int appendFilters(sd_bus_message* message, const std::vector<FileDialogRequest::tFileType>& types) {
    // r carries the first failure through to the end: each later step is skipped once it is
    // negative, so the caller needs a single check. The containers nest as dictionary entry,
    // variant, array of types, then a struct per type with its own array of globs.
    int r = sd_bus_message_open_container(message, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(message, "s", kOptionFilters);
    if (r >= 0) r = sd_bus_message_open_container(message, 'v', "a(sa(us))");
    if (r >= 0) r = sd_bus_message_open_container(message, 'a', "(sa(us))");
    for (const FileDialogRequest::tFileType& type : types) {
        if (r >= 0) r = sd_bus_message_open_container(message, 'r', "sa(us)");
        if (r >= 0) r = sd_bus_message_append(message, "s", FileTypeFilters::displayName(type).c_str());
        if (r >= 0) r = sd_bus_message_open_container(message, 'a', "(us)");
        for (const std::string& glob : FileTypeFilters::globs(type)) {
            if (r >= 0) r = sd_bus_message_append(message, "(us)", kGlobFilter, glob.c_str());
        }
        // Closes the type's glob array, then its struct; the three closings after the loop end the
        // type array, the variant and the dictionary entry.
        if (r >= 0) r = sd_bus_message_close_container(message);
        if (r >= 0) r = sd_bus_message_close_container(message);
    }
    if (r >= 0) r = sd_bus_message_close_container(message);
    if (r >= 0) r = sd_bus_message_close_container(message);
    if (r >= 0) r = sd_bus_message_close_container(message);
    return r;
}

// The folder travels as bytes with their terminating NUL, as file names do on this bus.
int appendCurrentFolder(sd_bus_message* message, const std::string& folder) {
    int r = sd_bus_message_open_container(message, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(message, "s", kOptionCurrentFolder);
    if (r >= 0) r = sd_bus_message_open_container(message, 'v', "ay");
    // The added 1 takes in the NUL that c_str() guarantees: "/tmp" travels as 5 bytes.
    if (r >= 0) r = sd_bus_message_append_array(message, 'y', folder.c_str(), folder.size() + 1);
    if (r >= 0) r = sd_bus_message_close_container(message);
    if (r >= 0) r = sd_bus_message_close_container(message);
    return r;
}

// The first entry of the "uris" result; nothing when the results cannot be read or name none.
std::optional<std::string> firstUri(sd_bus_message* signal) {
    // The read position must already be past the response code, at the dictionary of results;
    // outcomeOf reads that code first.
    if (sd_bus_message_enter_container(signal, 'a', "{sv}") <= 0) return std::nullopt;
    while (sd_bus_message_enter_container(signal, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(signal, "s", &key) <= 0) return std::nullopt;
        // Comparing a string_view with the key compares the characters, not the pointers. An entry
        // under another key has its value skipped and its container left, or the next entry could
        // not be entered.
        if (kResultUris != key) {
            if (sd_bus_message_skip(signal, "v") < 0 || sd_bus_message_exit_container(signal) < 0) return std::nullopt;
            continue;
        }
        char** uris = nullptr;
        if (sd_bus_message_enter_container(signal, 'v', "as") <= 0 || sd_bus_message_read_strv(signal, &uris) < 0) {
            return std::nullopt;
        }
        // sd_bus_message_read_strv allocates the array and each string for the caller, so the
        // first URI is copied before everything is freed. The check covers a null array as well as
        // one with no entries.
        std::optional<std::string> first;
        if (uris && uris[0]) first = uris[0];
        for (char** uri = uris; uri && *uri; ++uri) free(*uri);
        free(uris);
        return first;
    }
    return std::nullopt;
}

}  // namespace

// Only failures up to queuing the version question are reported through reason with a nullptr.
// Later ones, such as a portal that does not reply, reach the handler as an outcome.
std::unique_ptr<FileChooserPortal> FileChooserPortal::start(const FileDialogRequest& request, MessageLoop& loop,
                                                            OutcomeHandler handler, std::string& reason) {
    tError error;
    std::unique_ptr<DbusConnection> bus = DbusConnection::open(DbusConnection::eBus::eSession, error);
    if (!bus) {
        reason = error.text();
        return nullptr;
    }
    std::unique_ptr<FileChooserPortal> portal(new FileChooserPortal(request, loop, std::move(handler), std::move(bus)));
    if (!portal->askVersion(reason)) return nullptr;
    return portal;
}

FileChooserPortal::FileChooserPortal(const FileDialogRequest& request, MessageLoop& loop, OutcomeHandler handler,
                                     std::unique_ptr<DbusConnection> bus)
    : m_request(request), m_loop(loop), m_handler(std::move(handler)), m_bus(std::move(bus)), m_token(nextToken()) {
    // Serving the connection brings in replies and signals; adding this object as well makes the
    // loop honour nextDeadline.
    m_bus->serveFrom(m_loop);
    m_loop.addSource(this);
}

FileChooserPortal::~FileChooserPortal() {
    // In these two states the chooser call has been sent and no outcome reported, so a dialog may
    // be open. The close message is queued while m_bus still exists, and the connection's
    // destructor flushes it if the bus is ready.
    if (m_state == eState::eCalling || m_state == eState::eWaitingForAnswer) closeRequest();
    m_loop.removeSource(this);
}

bool FileChooserPortal::askVersion(std::string& reason) {
    tError error;
    DbusMessagePtr get = m_bus->newMethodCall({kService, kPath, kPropertiesInterface, kGet}, error);
    if (!get) {
        reason = error.text();
        return false;
    }
    const std::string interface(kInterface), property(kVersionProperty);
    if (int r = sd_bus_message_append(get.get(), "ss", interface.c_str(), property.c_str()); r < 0) {
        reason = "cannot ask for the portal's version (" + errnoText(r) + ")";
        return false;
    }
    // The callback captures this, which is sound because m_versionCall belongs to this object:
    // destroying it cancels the call.
    m_versionCall = DbusPendingCall::start(
        *m_bus, get.get(), kCallTimeout,
        [this](sd_bus_message* reply, const tError& failure) { onVersion(reply, failure); }, error);
    if (!m_versionCall) reason = error.text();
    return m_versionCall != nullptr;
}

void FileChooserPortal::onVersion(sd_bus_message* reply, const tError& error) {
    if (!reply) {
        finish(unavailable("no desktop portal answers (" + error.text() + ")"));
        return;
    }
    uint32_t version = 0;
    // A property read through Get comes wrapped in a variant, hence "v" around the "u".
    if (sd_bus_message_read(reply, "v", "u", &version) <= 0) {
        finish(unavailable("the desktop portal's file chooser has no readable version"));
        return;
    }
    // Only folder mode depends on the version; opening and saving go on with whatever number was
    // read.
    if (m_request.mode == eMode::eFolder && version < kFirstVersionWithFolders) {
        finish(unavailable("the desktop portal's file chooser (version " + std::to_string(version) +
                           ") cannot choose folders"));
        return;
    }
    // The sender of the reply is the unique name of the process that answered. The subscription
    // and the later calls use it, so they stay with that process even if the service name changes
    // hands.
    const char* portal = sd_bus_message_get_sender(reply);
    const char* self = nullptr;
    if (!portal || sd_bus_get_unique_name(m_bus->handle(), &self) < 0) {
        finish(unavailable("the session bus does not name the portal or this program"));
        return;
    }
    m_portal = portal;
    // The path is worked out before the request exists, so that its signal can be awaited early.
    // For the name ":1.42" and the first token it is kRequestPathPrefix followed by
    // "1_42/lumo_file_dialog_1".
    m_requestPath = std::string(kRequestPathPrefix) + requestPathElement(self) + "/" + m_token;
    subscribe();
}

void FileChooserPortal::subscribe() {
    // The portal may answer before its reply to the call arrives: the match must be in place first.
    m_state = eState::eSubscribing;
    m_response = DbusSignalMatch::subscribeAsync(
        *m_bus, {m_portal, m_requestPath, kRequestInterface, kResponse},
        [this](sd_bus_message* signal) { onResponse(signal); }, [this](const tError* error) { onSubscribed(error); });
    if (!m_response) finish(unavailable("cannot subscribe to the portal's answer"));
}

void FileChooserPortal::onSubscribed(const tError* error) {
    // The confirmation counts only while it is awaited; the chooser is thus not called again or
    // after the end.
    if (m_state != eState::eSubscribing) return;
    if (error) {
        finish(unavailable("the session bus refuses the subscription to the portal's answer (" + error->text() + ")"));
        return;
    }
    callChooser();
}

DbusMessagePtr FileChooserPortal::buildChooserCall(tError& error) {
    // There is no separate method for folders: they go through kOpenFile with the directory option
    // set below.
    const std::string_view member = m_request.mode == eMode::eSave ? kSaveFile : kOpenFile;
    DbusMessagePtr call = m_bus->newMethodCall({m_portal, kPath, kInterface, member}, error);
    if (!call) return nullptr;
    sd_bus_message* message = call.get();
    // No parent window: the portal centres the dialog on its own.
    int r = sd_bus_message_append(message, "ss", "", m_request.title.c_str());
    if (r >= 0) r = sd_bus_message_open_container(message, 'a', "{sv}");
    // The token is the last element of the path computed in onVersion; a portal that honours it
    // makes its request at the path already subscribed to.
    if (r >= 0) r = sd_bus_message_append(message, "{sv}", kOptionHandleToken, "s", m_token.c_str());
    if (m_request.mode == eMode::eFolder) {
        // sd-bus takes a "b" argument as an int, so the true value is passed as 1.
        if (r >= 0) r = sd_bus_message_append(message, "{sv}", kOptionDirectory, "b", 1);
    } else if (!m_request.fileTypes.empty()) {
        if (r >= 0) r = appendFilters(message, m_request.fileTypes);
    }
    // An empty directory leaves the option out, and the choice of starting folder to the portal.
    if (r >= 0 && !m_request.initialDirectory.empty()) r = appendCurrentFolder(message, m_request.initialDirectory);
    if (r >= 0) r = sd_bus_message_close_container(message);
    if (r < 0) {
        error = {"", "cannot build the call " + std::string(member) + " (" + errnoText(r) + ")"};
        return nullptr;
    }
    return call;
}

void FileChooserPortal::callChooser() {
    tError error;
    DbusMessagePtr call = buildChooserCall(error);
    if (call) {
        m_chooserCall = DbusPendingCall::start(
            *m_bus, call.get(), kCallTimeout,
            [this](sd_bus_message* reply, const tError& failure) { onChooserReply(reply, failure); }, error);
    }
    // Covers both a call that could not be built and one that could not be queued; either has
    // filled in error.
    if (!m_chooserCall) {
        finish(unavailable(error.text()));
        return;
    }
    // The state moves on only once the call is queued, since from here the destructor tries to
    // close the request. The reply cannot come in before this line, because replies are handled
    // when the loop next processes the bus.
    m_state = eState::eCalling;
}

void FileChooserPortal::onChooserReply(sd_bus_message* reply, const tError& error) {
    // The answer signal may overtake this reply and finish the request; the reply then has nothing
    // left to do and must not arm a deadline.
    if (m_state != eState::eCalling) return;
    if (!reply) {
        finish(unavailable("the desktop portal refuses the file chooser (" + error.text() + ")"));
        return;
    }
    const char* handle = nullptr;
    if (sd_bus_message_read(reply, "o", &handle) <= 0) {
        finish(unavailable("the desktop portal's reply names no request"));
        return;
    }
    m_state = eState::eWaitingForAnswer;
    // The user's time starts when the portal has taken the request, and runs on the program's
    // clock, unlike kCallTimeout.
    m_answerDeadline = GP::Clock::now() + kAnswerBound;
    if (m_requestPath != handle) {
        // A portal older than handle tokens chooses its own path; it answers only after the user
        // has, so listening there now is still in time.
        m_requestPath = handle;
        // Assigning the new match drops the one on the predicted path, so only the portal's own
        // path is listened to from here.
        m_response = DbusSignalMatch::subscribeAsync(
            *m_bus, {m_portal, m_requestPath, kRequestInterface, kResponse},
            [this](sd_bus_message* signal) { onResponse(signal); },
            [](const tError*) {});  // refused, the answer bound still ends the request
    }
}

void FileChooserPortal::onResponse(sd_bus_message* signal) {
    // An answer is accepted even before the chooser call's reply, as the two may arrive in either
    // order. One that comes after finish is dropped, which keeps the handler to a single outcome.
    if (m_state != eState::eCalling && m_state != eState::eWaitingForAnswer) return;
    finish(outcomeOf(signal));
}

FileDialogOutcome FileChooserPortal::outcomeOf(sd_bus_message* signal) {
    uint32_t response = 0;
    // The reads follow the order of the signal's body: the response code first, then the results
    // that firstUri goes through.
    if (sd_bus_message_read(signal, "u", &response) <= 0) return failed("the portal's answer cannot be read");
    // Both codes end as a cancelled dialog without an error text, so the caller cannot tell them
    // apart.
    if (response == kResponseCancelled || response == kResponseEndedOtherwise) {
        return {FileDialogOutcome::eKind::eCancelled, {}, {}};
    }
    if (response != kResponseSuccess) return failed("the portal answered " + std::to_string(response));
    std::optional<std::string> uri = firstUri(signal);
    if (!uri) return failed("the portal's answer names no file");
    std::optional<std::string> path = filePathFromUri(*uri);
    if (!path) return failed("the portal chose \"" + *uri + "\", which is not a local file");
    return {FileDialogOutcome::eKind::eChosen, std::move(*path), {}};
}

// Empty until the portal accepts the call and again after finish, so this source asks for no
// wake-up outside that time.
std::optional<GP::Clock::TimePoint> FileChooserPortal::nextDeadline() const { return m_answerDeadline; }

void FileChooserPortal::dispatch(bool, GP::Clock::TimePoint now) {
    // The loop may call before the time is up or with no deadline set; neither ends the request.
    if (!m_answerDeadline || now < *m_answerDeadline) return;
    // The dialog has to be closed here: finish sets the state to eOver, after which the destructor
    // no longer sends the close.
    closeRequest();
    finish(failed("the desktop portal did not answer within " +
                  std::to_string(std::chrono::duration_cast<std::chrono::minutes>(kAnswerBound).count()) +
                  " minutes; its dialog was closed"));
}

void FileChooserPortal::closeRequest() {
    // Nobody waits for the reply: the request may already be gone, and the dialog goes either way.
    tError error;
    DbusMessagePtr close = m_bus->newMethodCall({m_portal, m_requestPath, kRequestInterface, kClose}, error);
    if (!close) return;
    // Marks the message as wanting no reply, so the send does not leave a pending call behind.
    sd_bus_message_set_expect_reply(close.get(), 0);
    sd_bus_send(m_bus->handle(), close.get(), nullptr);
}

void FileChooserPortal::finish(FileDialogOutcome outcome) {
    // The state and the deadline are settled before the handler runs, so a signal or a wake-up
    // arriving afterwards finds the request over. The handler may be running inside a callback of
    // one of this object's own calls or matches, so it must not destroy the object directly;
    // MessageLoop::deleteLater can.
    m_state = eState::eOver;
    m_answerDeadline.reset();
    m_handler(outcome);
}

}  // namespace Orv::UIA
