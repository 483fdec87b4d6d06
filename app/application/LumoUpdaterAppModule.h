#pragma once

#include "app/application/WizardRunOptions.h"
#include "uia/app/AppModule.h"

#include <cstdint>
#include <memory>

namespace Orv {

class AppDescription;
class LumoUpdaterUpgradeLogic;

// The updater's module: it starts the libraries in order, owns the upgrade logic and the
// description, and hands the application to the platform layer. Constructed once, before the
// start-up entry runs, which makes it the current module.
class LumoUpdaterAppModule : public UIA::AppModule {
public:
    // The application's four-character code, "OLUM", most significant byte first.
    static constexpr uint32_t kApplicationCode = 0x4F4C554D;
    static constexpr const char* kApplicationName = "ARDEN Q32 UPDATER";

    explicit LumoUpdaterAppModule(WizardRunOptions options = {});
    ~LumoUpdaterAppModule() override;

    // Starts the libraries, creates the logic, the description and the application; false when the
    // application did not start (another instance runs, or its window could not be made).
    bool init() override;
    // Releases the application, then the description and the logic (which waits for its worker),
    // then stops the libraries in the reverse order of their start.
    void exit(bool started) override;
    bool wantsStoredLocale(std::span<const std::string> arguments) const override;

    LumoUpdaterUpgradeLogic* logic() const { return m_logic.get(); }
    const AppDescription* description() const { return m_description.get(); }

private:
    WizardRunOptions m_options;
    std::unique_ptr<LumoUpdaterUpgradeLogic> m_logic;
    std::unique_ptr<AppDescription> m_description;
};

}  // namespace Orv
