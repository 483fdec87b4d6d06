/*
 * Gathers the program's texts and the callable operations into one object, which then only hands
 * them out by reference. The constructor is the only code here that writes the members, and the
 * version is the one value it may replace after storing it.
 */
#include "app/description/AppDescription.h"

#include "uia/app/VersionString.h"

#include <utility>

namespace Orv {

// Arguments are taken by value and moved into place. The window title is copied from the member
// m_productName, because the parameter has already been moved from by then. Members are
// initialised in the order the class declares them, so m_productName must stay declared before
// m_windowTitle, or the title would be copied from a string not yet constructed.
AppDescription::AppDescription(std::string deviceName, std::string productCode, std::string productCode2,
                               std::string productName, std::string appName, std::string copyright, std::string version,
                               Contributors contributorLines, std::string appId, std::string knowledgeBaseAddress,
                               std::string webSiteAddress, Check findDevice, Check enterUpdateMode,
                               Check reenterUpdateMode, StartUpdate startUpdate, ReadFirmwareInfo readFirmwareInfo,
                               Check isUpdateRunning, WindowCreated onWindowCreated, Action stopUpdate,
                               Check hasWorkerEnded, Percent downloadProgress, Check noImageForController,
                               HostCause hostCause, SurveyControllers surveyControllers,
                               ChooseController chooseController)
    : m_deviceName(std::move(deviceName)),
      m_productCode(std::move(productCode)),
      m_productCode2(std::move(productCode2)),
      m_productName(std::move(productName)),
      m_appName(std::move(appName)),
      m_copyright(std::move(copyright)),
      m_version(std::move(version)),
      m_contributorLines(std::move(contributorLines)),
      m_windowTitle(m_productName),
      m_appId(std::move(appId)),
      m_knowledgeBaseAddress(std::move(knowledgeBaseAddress)),
      m_webSiteAddress(std::move(webSiteAddress)),
      m_findDevice(std::move(findDevice)),
      m_enterUpdateMode(std::move(enterUpdateMode)),
      m_reenterUpdateMode(std::move(reenterUpdateMode)),
      m_startUpdate(std::move(startUpdate)),
      m_readFirmwareInfo(std::move(readFirmwareInfo)),
      m_isUpdateRunning(std::move(isUpdateRunning)),
      m_onWindowCreated(std::move(onWindowCreated)),
      m_stopUpdate(std::move(stopUpdate)),
      m_hasWorkerEnded(std::move(hasWorkerEnded)),
      m_downloadProgress(std::move(downloadProgress)),
      m_noImageForController(std::move(noImageForController)),
      m_hostCause(std::move(hostCause)),
      m_surveyControllers(std::move(surveyControllers)),
      m_chooseController(std::move(chooseController)) {
    // The lookup writes to a local string, so when it returns false the version passed by the
    // caller stays as it was.
    std::string programVersion;
    if (UIA::versionString(programVersion)) {
        m_version = std::move(programVersion);
    }
}

}  // namespace Orv
