#include "app/application/LumoUpdaterAppModule.h"

#include "app/application/FirmwareUpdaterApp.h"
#include "app/application/SkinFolderChoice.h"
#include "app/description/AppDescription.h"
#include "app/description/LumoUpdaterDescription.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "gp/common/Init_GP.h"
#include "resources/ProgramResources.h"
#include "uia/app/Platform.h"
#include "wisp/core/Init_Wisp.h"

namespace Orv {

LumoUpdaterAppModule::LumoUpdaterAppModule(WizardRunOptions options)
    : AppModule(programResources()), m_options(std::move(options)) {}

LumoUpdaterAppModule::~LumoUpdaterAppModule() = default;

bool LumoUpdaterAppModule::init() {
    // The libraries go on whatever they report: without a display the windows stay off-screen,
    // without udev devices are found by scanning.
    GP::Init_GP(kApplicationCode, kApplicationName);
    UIA::initPlatform();
    Wisp::Init_Wisp(resources(), SkinFolderChoice::choose(m_options.skinFolder));
    m_logic = std::make_unique<LumoUpdaterUpgradeLogic>();
    m_description = makeLumoUpdaterDescription(*m_logic);
    return attachApplication(std::make_unique<FirmwareUpdaterApp>(*m_description, m_options));
}

void LumoUpdaterAppModule::exit(bool) {
    releaseApplication();
    m_description.reset();
    m_logic.reset();
    Wisp::Shutdown_Wisp();
    UIA::shutdownPlatform();
    GP::Shutdown_GP();
}

// The updater speaks the user's language as the system gives it; it keeps no language setting.
bool LumoUpdaterAppModule::wantsStoredLocale(std::span<const std::string>) const { return false; }

}  // namespace Orv
