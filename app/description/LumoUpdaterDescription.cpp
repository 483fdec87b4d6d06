/*
 * Fills an AppDescription with this program's fixed texts and with lambdas that lead to the
 * upgrade logic. The lambdas hold the logic by reference and ask it anew at each call, so no
 * result is kept here. Most pass a call straight through; the controller survey is also converted
 * to the workflow's own type.
 */
#include "app/description/LumoUpdaterDescription.h"

#include "app/logic/LumoUpdaterUpgradeLogic.h"

namespace Orv {

namespace {

// The maker's help addresses, opened by the Help commands. The only place they are written.
constexpr const char* kKnowledgeBaseAddress = "https://corvanta.example/support/arden-q32";
constexpr const char* kWebSiteAddress = "https://corvanta.example/";

}  // namespace

std::unique_ptr<AppDescription> makeLumoUpdaterDescription(LumoUpdaterUpgradeLogic& logic) {
    // Arguments are matched by position alone and many neighbours have the same shape, so two
    // swapped texts or two swapped lambdas can still compile. The captures refer to the caller's
    // object itself, so they stay valid after this function returns.
    return std::make_unique<AppDescription>(
        "Arden Q32", "Lumo", "Lumo", "Lumo Updater", "ARDEN Q32 UPDATER", "\u00a9 2026",
        AppDescription::kBuiltInVersion,
        // Who and what the program is made of: its own team, and the open-source work it stands on.
        AppDescription::Contributors{"Program and artwork: the Lumo Updater team",
                                     "Interface font: DejaVu Sans, by the DejaVu fonts project",
                                     "Built on Boost, {fmt}, FreeType, AGG, libpng, libjpeg and zlib,",
                                     "Little CMS, libusb, libudev, libsystemd and the X11 libraries.", ""},
        "LumoUpdater-5B0E2C71-3D84-4F29-9A6B-C1E7D0F3A852", kKnowledgeBaseAddress, kWebSiteAddress,
        [&logic] { return logic.findDevice(); }, [&logic] { return logic.enterUpdateMode(); },
        [&logic] { return logic.reenterUpdateMode(); },
        [&logic](UpdateResult& result) { return logic.startUpdate(result); },
        [&logic](Keel2::USBDeviceInfo& info, std::string& installed, std::string& newest, bool& updateAvailable) {
            logic.readFirmwareInfo(info, installed, newest, updateAvailable);
        },
        [&logic] { return logic.isUpdateRunning(); },
        [&logic](UIA::MainWindow* window) { logic.onWindowCreated(window); }, [&logic] { logic.stopUpdate(); },
        [&logic] { return logic.hasWorkerEnded(); }, [&logic] { return logic.downloadedPercent(); },
        [&logic] { return logic.noImageForController(); }, [&logic] { return logic.device().hostCause(); },
        [&logic] {
            // Built afresh at each call, in the survey's order; only the serial number and the
            // update flag go over, and an empty survey gives an empty list.
            std::vector<UpdateWorkflow::tController> plugged;
            for (const auto& found : logic.surveyControllers()) {
                plugged.push_back({found.info.serialNumber, found.needsUpdate});
            }
            return plugged;
        },
        [&logic](std::optional<std::string> serial) { logic.chooseSerialNumber(std::move(serial)); });
}

}  // namespace Orv
