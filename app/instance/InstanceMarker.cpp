/*
 * Checks a handed-over message against its kind and passes it to the current application as an
 * event. A message that fails its check sends no event and gives false.
 */
#include "app/instance/InstanceMarker.h"

#include "app/instance/UriPattern.h"
#include "app/instance/Utf8Path.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/IMainWindow.h"

#include <filesystem>

namespace Orv {

namespace {

bool namesExistingFileOrFolder(const std::string& path) {
    std::error_code error;
    const std::optional<std::filesystem::path> named = pathFromUtf8(path);
    // A relative path is refused, as it would be resolved against this process's working folder;
    // the error code keeps exists from throwing.
    return named && named->is_absolute() && std::filesystem::exists(*named, error);
}

}  // namespace

bool InstanceMarker::deliver(const HandOverMessage& message) {
    UIA::Application* application = UIA::currentApplication();
    if (application == nullptr) return false;
    bool handled = false;
    UIA::tTextEventData data{message.text};
    if (message.kind == HandOverMessage::eOpenFile && namesExistingFileOrFolder(message.text)) {
        handled = application->sendEvent(UIA::eOpenFile, &data, nullptr);
    } else if (message.kind == HandOverMessage::eOpenText && !message.text.empty() &&
               matchesGenericUriPattern(message.text)) {
        handled = application->sendEvent(UIA::eOpenText, &data, nullptr);
    }
    // Runs whether or not an event was sent, so a raise-only message still brings the window
    // forward though the result is false.
    if (UIA::IMainWindow* window = application->mainWindow()) window->bringToFront();
    return handled;
}

}  // namespace Orv
