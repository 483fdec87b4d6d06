// Usage: lumo-instance-probe APP-ID MODE [ARGUMENT]
// Starts like the program does (entry, module, application whose start applies the
// single-instance rule) and prints "other instance" when it gave way to a running instance,
// "first instance" when it would have become the running one, "no answer" when the running one
// neither answered nor ended; before it waits for a running instance to end it prints "waiting".
// LUMO_PROBE_SPEED_UP runs the rule's pauses that many times faster.

#include "app/instance/SingleInstance.h"
#include "gp/resources/ResourceModule.h"
#include "gp/time/Clock.h"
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
    ProbeApplication(std::string appId, int mode, Orv::eInstanceCheck& check)
        : m_appId(std::move(appId)), m_mode(mode), m_check(check) {}

    bool start() override {
        Application::start();
        m_check = Orv::checkSingleInstance(m_appId, m_mode, [] {
            std::puts("waiting");
            std::fflush(stdout);
        });
        return m_check == Orv::eInstanceCheck::eRunHere;
    }
    // The probe only reports; it never stays as the running instance.
    int run() override { return 0; }

private:
    std::string m_appId;
    int m_mode;
    Orv::eInstanceCheck& m_check;
};

class ProbeModule : public Orv::UIA::AppModule {
public:
    ProbeModule(std::string appId, int mode) : AppModule(kNoResources), m_appId(std::move(appId)), m_mode(mode) {}

    bool init() override { return attachApplication(std::make_unique<ProbeApplication>(m_appId, m_mode, check)); }
    void exit(bool) override { releaseApplication(); }

    Orv::eInstanceCheck check = Orv::eInstanceCheck::eRunHere;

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
    if (const char* speedUp = std::getenv("LUMO_PROBE_SPEED_UP")) Orv::GP::Clock::setSpeedUp(std::atof(speedUp));
    ProbeModule module(argv[1], std::atoi(argv[2]));
    std::vector<const char*> arguments{argv[0]};
    for (int i = 3; i < argc; ++i) arguments.push_back(argv[i]);
    Orv::UIA::runApplicationEntry(static_cast<int>(arguments.size()), arguments.data());
    std::puts(module.check == Orv::eInstanceCheck::eHandedOver           ? "other instance"
              : module.check == Orv::eInstanceCheck::eOtherDoesNotAnswer ? "no answer"
                                                                         : "first instance");
    return 0;
}
