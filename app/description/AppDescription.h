#pragma once

#include "app/logic/UpdateResult.h"
#include "app/workflow/UpdateWorkflow.h"
#include "keel2/DfuHostCause.h"
#include "keel2/USBDeviceInfo.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Orv {

namespace UIA {
class MainWindow;
}

// Everything that names and describes this updater, and the upgrade logic's operations that the
// application and the wizard call. Built once by the module at start-up; nothing changes it
// afterwards, so readers hold it by const reference.
class AppDescription {
public:
    using Contributors = std::array<std::string, 5>;
    using Check = std::function<bool()>;
    using StartUpdate = std::function<bool(UpdateResult& result)>;
    using ReadFirmwareInfo = std::function<void(Keel2::USBDeviceInfo& info, std::string& installedRevision,
                                                std::string& newestRevision, bool& updateAvailable)>;
    using WindowCreated = std::function<void(UIA::MainWindow* window)>;
    using Action = std::function<void()>;
    // A share in percent, 0 to 100.
    using Percent = std::function<int32_t()>;
    using HostCause = std::function<Keel2::DfuHostCause()>;
    using SurveyControllers = std::function<std::vector<UpdateWorkflow::tController>()>;
    using ChooseController = std::function<void(std::optional<std::string> serialNumber)>;

    // The version shown when the program file carries no version block.
    static constexpr const char* kBuiltInVersion = "3.17.0";

    // The window title is a copy of `productName`; `version` is replaced by the program's
    // "FileVersion" when the program carries one. Without `hasWorkerEnded` a front end cannot
    // tell a worker that ended without a result from one that still runs; without `hostCause` it
    // cannot say what the computer's side met when a switch or a download failed.
    AppDescription(std::string deviceName, std::string productCode, std::string productCode2, std::string productName,
                   std::string appName, std::string copyright, std::string version, Contributors contributorLines,
                   std::string appId, std::string knowledgeBaseAddress, std::string webSiteAddress, Check findDevice,
                   Check enterUpdateMode, Check reenterUpdateMode, StartUpdate startUpdate,
                   ReadFirmwareInfo readFirmwareInfo, Check isUpdateRunning, WindowCreated onWindowCreated,
                   Action stopUpdate, Check hasWorkerEnded = {}, Percent downloadProgress = {},
                   Check noImageForController = {}, HostCause hostCause = {}, SurveyControllers surveyControllers = {},
                   ChooseController chooseController = {});

    const std::string& deviceName() const { return m_deviceName; }
    const std::string& productCode() const { return m_productCode; }
    const std::string& productCode2() const { return m_productCode2; }
    const std::string& productName() const { return m_productName; }
    const std::string& appName() const { return m_appName; }
    const std::string& copyright() const { return m_copyright; }
    const std::string& version() const { return m_version; }
    const Contributors& contributorLines() const { return m_contributorLines; }
    const std::string& windowTitle() const { return m_windowTitle; }
    const std::string& appId() const { return m_appId; }
    // The maker's help addresses that the help commands open.
    const std::string& knowledgeBaseAddress() const { return m_knowledgeBaseAddress; }
    const std::string& webSiteAddress() const { return m_webSiteAddress; }

    const Check& findDevice() const { return m_findDevice; }
    const Check& enterUpdateMode() const { return m_enterUpdateMode; }
    const Check& reenterUpdateMode() const { return m_reenterUpdateMode; }
    const StartUpdate& startUpdate() const { return m_startUpdate; }
    const ReadFirmwareInfo& readFirmwareInfo() const { return m_readFirmwareInfo; }
    const Check& isUpdateRunning() const { return m_isUpdateRunning; }
    const WindowCreated& onWindowCreated() const { return m_onWindowCreated; }
    const Action& stopUpdate() const { return m_stopUpdate; }
    // Never waits: whether the last update's worker has ended, written result or not.
    const Check& hasWorkerEnded() const { return m_hasWorkerEnded; }
    // Never waits: how much of the image the running update has handed to the controller.
    const Percent& downloadProgress() const { return m_downloadProgress; }
    // Whether the last switch into update mode failed because there is no image for the
    // controller's model (the controller is then back in run-time mode).
    const Check& noImageForController() const { return m_noImageForController; }
    // What ended the last failed switch or download on the computer's side; read only once the
    // switch or the worker has ended.
    const HostCause& hostCause() const { return m_hostCause; }
    // Every controller plugged in, with whether it needs an update; opens none for good.
    const SurveyControllers& surveyControllers() const { return m_surveyControllers; }
    // The controller findDevice opens from now on, by its serial number; none: the first found.
    const ChooseController& chooseController() const { return m_chooseController; }

private:
    std::string m_deviceName;
    std::string m_productCode;
    std::string m_productCode2;
    std::string m_productName;
    std::string m_appName;
    std::string m_copyright;
    std::string m_version;
    Contributors m_contributorLines;
    std::string m_windowTitle;
    std::string m_appId;
    std::string m_knowledgeBaseAddress;
    std::string m_webSiteAddress;
    Check m_findDevice;
    Check m_enterUpdateMode;
    Check m_reenterUpdateMode;
    StartUpdate m_startUpdate;
    ReadFirmwareInfo m_readFirmwareInfo;
    Check m_isUpdateRunning;
    WindowCreated m_onWindowCreated;
    Action m_stopUpdate;
    Check m_hasWorkerEnded;
    Percent m_downloadProgress;
    Check m_noImageForController;
    HostCause m_hostCause;
    SurveyControllers m_surveyControllers;
    ChooseController m_chooseController;
};

}  // namespace Orv
