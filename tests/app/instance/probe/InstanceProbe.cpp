// Usage: lumo-instance-probe APP-ID MODE [ARGUMENT]
// Starts like the program does (entry, module, application whose start applies the
// single-instance rule) and prints "other instance" when it gave way to a running instance,
// "first instance" when it would have become the running one.

#include "app/instance/SingleInstance.h"
#include "gp/resources/ResourceModule.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/ApplicationEntry.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const Orv::GP::ResourceModule kNoResources{std::span<const Orv::GP::ResourceEntry>{}};

class ProbeApplication : public Orv::UIA::Application {
public:
    ProbeApplication(std::string appId, int mode, bool& otherInstance)
        : m_appId(std::move(appId)), m_mode(mode), m_otherInstance(otherInstance) {}

    bool start() override {
        Application::start();
        m_otherInstance = Orv::checkSingleInstance(m_appId, m_mode);
        return !m_otherInstance;
    }
    // The probe only reports; it never stays as the running instance.
    int run() override { return 0; }

private:
    std::string m_appId;
    int m_mode;
    bool& m_otherInstance;
};

class ProbeModule : public Orv::UIA::AppModule {
public:
    ProbeModule(std::string appId, int mode) : AppModule(kNoResources), m_appId(std::move(appId)), m_mode(mode) {}

    bool init() override {
        return attachApplication(std::make_unique<ProbeApplication>(m_appId, m_mode, otherInstance));
    }
    void exit(bool) override { releaseApplication(); }

    bool otherInstance = false;

private:
    std::string m_appId;
    int m_mode;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: lumo-instance-probe APP-ID MODE [ARGUMENT]\n", stderr);
        return 2;
    }
    ProbeModule module(argv[1], std::atoi(argv[2]));
    std::vector<const char*> arguments{argv[0]};
    for (int i = 3; i < argc; ++i) arguments.push_back(argv[i]);
    Orv::UIA::runApplicationEntry(static_cast<int>(arguments.size()), arguments.data());
    std::puts(module.otherInstance ? "other instance" : "first instance");
    return 0;
}
