#include "uia/app/AppModule.h"

#include "uia/app/Application.h"
#include "uia/app/IApplication.h"

namespace Orv::UIA {

namespace {

AppModule* g_currentModule = nullptr;

}  // namespace

AppModule::AppModule(const GP::ResourceModule& resources) : m_resources(resources) {
    if (g_currentModule == nullptr) g_currentModule = this;
}

// A module that goes away also stops being current, so no one reaches it afterwards.
AppModule::~AppModule() {
    if (m_application) releaseApplication();
    if (g_currentModule == this) g_currentModule = nullptr;
}

bool AppModule::wantsStoredLocale(std::span<const std::string>) const { return false; }

// There is no settings store on this platform, so a stored locale is never found and the user's
// locale decides.
std::string AppModule::localeName(bool) const { return {}; }

bool AppModule::attachApplication(std::unique_ptr<IApplication> application) {
    if (m_application || !application) return false;
    m_application = std::move(application);
    m_application->setModule(this);
    bool started = m_application->start();
    if (!started) m_application->shutdown();
    return started;
}

void AppModule::releaseApplication() {
    if (!m_application) return;
    m_application->shutdown();
    m_application->setModule(nullptr);
    m_application.reset();
}

AppModule* currentModule() { return g_currentModule; }

Application* currentApplication() {
    return g_currentModule != nullptr ? dynamic_cast<Application*>(g_currentModule->application()) : nullptr;
}

}  // namespace Orv::UIA
