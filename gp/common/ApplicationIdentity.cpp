/*
 * Holds one process-wide identity record behind a single mutex; getters return copies made under
 * the lock, and the text setters cut their input before storing it.
 */
#include "gp/common/ApplicationIdentity.h"

#include <mutex>

namespace Orv::GP {

namespace {

struct Identity {
    uint32_t code = 0;
    std::string name{ApplicationIdentity::kDefaultName};
    std::string languageCode;
};

std::mutex g_identityMutex;
Identity g_identity;

}  // namespace

uint32_t ApplicationIdentity::code() {
    std::lock_guard lock(g_identityMutex);
    return g_identity.code;
}

void ApplicationIdentity::setCode(uint32_t code) {
    std::lock_guard lock(g_identityMutex);
    g_identity.code = code;
}

std::string ApplicationIdentity::name() {
    std::lock_guard lock(g_identityMutex);
    // The copy is made before the lock is released, so a later setName on another thread cannot
    // change the caller's string.
    return g_identity.name;
}

void ApplicationIdentity::setName(std::string_view name) {
    std::lock_guard lock(g_identityMutex);
    // A shorter name is kept whole, and an empty one is stored as empty rather than restoring the
    // default.
    g_identity.name = name.substr(0, kMaxNameLength);
}

std::string ApplicationIdentity::languageCode() {
    std::lock_guard lock(g_identityMutex);
    return g_identity.languageCode;
}

void ApplicationIdentity::setLanguageCode(std::string_view code) {
    std::lock_guard lock(g_identityMutex);
    g_identity.languageCode = code.substr(0, kMaxLanguageCodeLength);
}

}  // namespace Orv::GP
