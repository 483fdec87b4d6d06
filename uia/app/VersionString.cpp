/*
 * Looks up the file version through the current module and extends the caller's text, keeping any
 * prefix already in it.
 */
#include "uia/app/VersionString.h"

#include "uia/app/AppModule.h"

namespace Orv::UIA {

bool versionString(std::string& out) {
    if (AppModule* module = currentModule()) {
        if (auto version = module->resources().versionValue("FileVersion")) {
            out += *version;
            return true;
        }
    }
    out += "?.??.???";
    return false;
}

}  // namespace Orv::UIA
