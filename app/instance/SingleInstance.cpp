#include "app/instance/SingleInstance.h"

#include "app/instance/HandOverClient.h"
#include "app/instance/InstanceMarker.h"
#include "app/instance/UriPattern.h"
#include "app/instance/Utf8Path.h"
#include "gp/common/Trace.h"
#include "gp/time/Clock.h"
#include "uia/app/AppModule.h"
#include "uia/app/ApplicationEntry.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Orv {

namespace {

// How often a start waiting for a closing instance tries to take its place.
constexpr auto kLockRetryPause = std::chrono::milliseconds(100);

// Made on the first call and kept for the process: the marker when this process is the running
// instance, else whether another one is. A start that cannot take part in the rule (the claim
// failed) runs as if it were alone.
struct tInstanceRecord {
    std::string appId;
    bool otherInstance = false;
    std::unique_ptr<InstanceMarker> marker;
};

tInstanceRecord& instanceRecord(std::string_view appId) {
    static tInstanceRecord record = [appId] {
        tInstanceRecord made;
        made.appId = std::string(appId);
        made.otherInstance = InstanceMarker::claim(made.appId, made.marker) == InstanceMarker::eClaim::eHeldByOther;
        return made;
    }();
    return record;
}

// The running instance has its own working folder, so a path goes over absolute.
HandOverMessage messageFor(const std::string& argument) {
    HandOverMessage message;
    std::error_code error;
    const std::optional<std::filesystem::path> named = pathFromUtf8(argument);
    if (!argument.empty() && named && std::filesystem::exists(*named, error)) {
        std::filesystem::path absolute = std::filesystem::absolute(*named, error).lexically_normal();
        if (!error) {
            message.kind = HandOverMessage::eOpenFile;
            message.text = utf8OfPath(absolute);
        }
    } else if (matchesGenericUriPattern(argument)) {
        message.kind = HandOverMessage::eOpenText;
        message.text = argument;
    }
    // What cannot go over whole goes over as a bare request to come to the front.
    if (message.text.empty() || message.text.size() > HandOverMessage::kMaxTextSize ||
        message.text.find('\0') != std::string::npos) {
        message.kind = HandOverMessage::eRaiseOnly;
        message.text.clear();
    }
    return message;
}

// The running instance's place goes with its process, so this start takes it once that process has
// ended, within the patience. A place that cannot be had for another reason leaves this start
// outside the rule, as on the first call.
bool claimOnceFree(tInstanceRecord& record) {
    const GP::Clock::TimePoint giveUp = GP::Clock::now() + kClosingInstancePatience;
    for (;;) {
        if (InstanceMarker::claim(record.appId, record.marker) != InstanceMarker::eClaim::eHeldByOther) {
            record.otherInstance = false;
            return true;
        }
        if (GP::Clock::now() >= giveUp) return false;
        GP::Clock::sleepFor(kLockRetryPause);
    }
}

}  // namespace

eInstanceCheck checkSingleInstance(std::string_view appId, int mode, const std::function<void()>& waiting) {
    UIA::AppModule* module = UIA::currentModule();
    if (module == nullptr || module->application() == nullptr) return eInstanceCheck::eRunHere;
    tInstanceRecord& record = instanceRecord(appId);
    if (!record.otherInstance) return eInstanceCheck::eRunHere;

    std::span<const std::string> arguments = UIA::commandLineArguments();
    if (arguments.size() < 2 && mode == 1) return eInstanceCheck::eRunHere;
    HandOverMessage message = arguments.size() >= 2 ? messageFor(arguments[1]) : HandOverMessage{};
    if (HandOverClient::send(record.appId, message).has_value()) return eInstanceCheck::eHandedOver;

    GP::trace("+Instance", "the running instance did not take the start; waiting for it to end");
    if (waiting) waiting();
    return claimOnceFree(record) ? eInstanceCheck::eRunHere : eInstanceCheck::eOtherDoesNotAnswer;
}

}  // namespace Orv
