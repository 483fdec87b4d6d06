#include "app/logic/ErrorExplanation.h"

#include "app/logic/UpdateResult.h"

namespace Orv {

std::string_view errorExplanation(int32_t updateResult) {
    switch (updateResult) {
    case UpdateResultCode::kNotInDfuMode:
        return "The controller left update mode before the download began; plug it in again and repeat the update.";
    case UpdateResultCode::kDownloadFailed:
        return "The controller stopped taking the firmware part way; plug it in again and repeat the update.";
    case UpdateResultCode::kNoImageForVariant:
        return "This updater has no firmware for this controller's model, so nothing was written; ask the Orv "
               "Technical Support for an updater that has.";
    case UpdateResultCode::kWorkerStillRunning:
        return "The previous download had not finished yet; quit, wait a minute and start the updater again.";
    case UpdateResultCode::kWorkerNotStarted:
        return "The computer could not start the download; close other programs, then start the updater again.";
    case UpdateResultCode::kDone:
        return "The controller did not come back with the new firmware; plug it in again and repeat the update.";
    default: return {};
    }
}

}  // namespace Orv
