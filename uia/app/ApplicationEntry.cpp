/*
 * Runs the program's life around the current module in a fixed order: arguments and language code
 * first, then init, the application's loop and exit.
 */
#include "uia/app/ApplicationEntry.h"

#include "gp/common/ApplicationIdentity.h"
#include "gp/common/Init_GP.h"
#include "uia/app/AppModule.h"
#include "uia/app/IApplication.h"
#include "uia/app/UserLanguage.h"

#include <vector>

namespace Orv::UIA {

namespace {

std::vector<std::string> g_arguments;

}  // namespace

int runApplicationEntry(int argc, const char* const* argv) {
    AppModule* module = currentModule();
    if (module == nullptr) return 0;
    g_arguments.assign(argv, argv + argc);

    bool readStored = module->wantsStoredLocale(g_arguments);
    GP::ApplicationIdentity::setLanguageCode(languageCodeFor(module->localeName(readStored), userLocale()));
    GP::clearGPShutdownMarker();

    bool started = module->init();
    module->setApplicationStarted(started);
    int status = 0;
    // attachApplication leaves an application attached even when its start failed, so a non-null
    // pointer alone does not mean that it may run.
    if (started && module->application() != nullptr) status = module->application()->run();
    module->exit(started);
    return status;
}

std::span<const std::string> commandLineArguments() { return g_arguments; }

}  // namespace Orv::UIA
