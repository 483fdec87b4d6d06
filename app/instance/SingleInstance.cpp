#include "app/instance/SingleInstance.h"

#include "app/instance/HandOverClient.h"
#include "app/instance/InstanceMarker.h"
#include "app/instance/UriPattern.h"
#include "gp/common/Trace.h"
#include "uia/app/AppModule.h"
#include "uia/app/ApplicationEntry.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace Orv {

namespace {

// Made on the first call and kept for the process: the marker when this process is the running
// instance, else where the running one listens.
struct tInstanceRecord {
    bool otherInstance = false;
    std::optional<InstanceLocation> location;
    std::unique_ptr<InstanceMarker> marker;
};

tInstanceRecord& instanceRecord(std::string_view appId) {
    static tInstanceRecord record = [appId] {
        tInstanceRecord made;
        made.location = InstanceLocation::find(appId);
        if (!made.location) {
            GP::trace("+Instance", "no private folder for the instance socket; this start does not look for another");
        } else {
            made.otherInstance =
                InstanceMarker::claim(*made.location, made.marker) == InstanceMarker::eClaim::eHeldByOther;
        }
        return made;
    }();
    return record;
}

// The running instance has its own working folder, so a path goes over absolute.
HandOverMessage messageFor(const std::string& argument) {
    HandOverMessage message;
    std::error_code error;
    if (!argument.empty() && std::filesystem::exists(argument, error)) {
        std::filesystem::path absolute = std::filesystem::absolute(argument, error).lexically_normal();
        if (!error) {
            message.kind = HandOverMessage::eOpenFile;
            message.text = absolute.string();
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

}  // namespace

bool checkSingleInstance(std::string_view appId, int mode) {
    UIA::AppModule* module = UIA::currentModule();
    if (module == nullptr || module->application() == nullptr) return false;
    tInstanceRecord& record = instanceRecord(appId);
    if (!record.otherInstance) return false;

    std::span<const std::string> arguments = UIA::commandLineArguments();
    if (arguments.size() < 2 && mode == 1) return false;
    HandOverMessage message = arguments.size() >= 2 ? messageFor(arguments[1]) : HandOverMessage{};
    HandOverClient::send(*record.location, message);
    return true;
}

}  // namespace Orv
