#pragma once

#include "gp/resources/ResourceModule.h"

#include <memory>
#include <span>
#include <string>

namespace Orv::UIA {

class Application;
class IApplication;

// Base of the program's module object, which starts the libraries, creates the application and
// owns it. The first module constructed becomes the current one. The module also carries the
// program's compiled-in resources, so the UI layer can read them without depending on the
// program's resource table.
class AppModule {
public:
    explicit AppModule(const GP::ResourceModule& resources);
    // Shuts down, detaches and deletes an application still owned.
    virtual ~AppModule();
    AppModule(const AppModule&) = delete;
    AppModule& operator=(const AppModule&) = delete;

    // Initialises the platform and creates and attaches the application; the result is the
    // application-started flag.
    virtual bool init() = 0;
    // Releases the application and shuts the platform down; `started` is what init returned.
    virtual void exit(bool started) = 0;
    // Whether the start-up should take the language from a stored setting; the arguments are the
    // command line, program name first.
    virtual bool wantsStoredLocale(std::span<const std::string> arguments) const;
    // The locale name the language code is taken from; empty means the user's locale.
    virtual std::string localeName(bool readStored) const;

    // Takes the application unless one is already owned, then starts it; when start fails the
    // application is shut down but stays attached. Returns the result of start.
    bool attachApplication(std::unique_ptr<IApplication> application);
    // Shuts the application down, detaches and deletes it.
    void releaseApplication();

    IApplication* application() const { return m_application.get(); }
    bool applicationStarted() const { return m_applicationStarted; }
    void setApplicationStarted(bool started) { m_applicationStarted = started; }
    const GP::ResourceModule& resources() const { return m_resources; }

private:
    const GP::ResourceModule& m_resources;
    bool m_applicationStarted = false;
    std::unique_ptr<IApplication> m_application;
};

AppModule* currentModule();
// The Application owned by the current module, or null.
Application* currentApplication();

}  // namespace Orv::UIA
