/*
 * Turns an update result code into a fixed sentence for the error screen; the returned views point
 * at string literals, so they never dangle.
 */
#include "app/logic/ErrorExplanation.h"

#include "app/logic/UpdateResult.h"

namespace Orv {

// Each sentence fits one line beside the Quit button.
std::string_view errorExplanation(int32_t updateResult) {
    switch (updateResult) {
    case UpdateResultCode::kNotInDfuMode:
        return "The controller left update mode before the download; plug it in again and try once more.";
    case UpdateResultCode::kDownloadFailed:
        return "The controller stopped taking the firmware part way; plug it in again and repeat the update.";
    case UpdateResultCode::kNoImageForVariant:
        return "This updater has no firmware for this controller's model; the controller is unchanged.";
    case UpdateResultCode::kWorkerStillRunning:
        return "The previous download had not finished yet; quit, wait a minute and start again.";
    case UpdateResultCode::kWorkerNotStarted:
        return "The computer could not start the download; close other programs and start again.";
    // A finished download counts as an error here because the worker writes kDone even when its
    // bounded wait ends without the controller.
    case UpdateResultCode::kDone:
        return "The controller came back without the new firmware; replug it and repeat the update.";
    // kRunning (0) and unknown codes, such as -6, give an empty view.
    default: return {};
    }
}

}  // namespace Orv
