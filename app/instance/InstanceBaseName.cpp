/*
 * Turns an id into a name byte by byte: "my app/1" gives "my_app_1", and a two-byte UTF-8 letter
 * gives two underscores.
 */
#include "app/instance/InstanceBaseName.h"

namespace Orv {

namespace {

constexpr size_t kMaxBaseName = 64;

}  // namespace

std::string instanceBaseName(std::string_view appId) {
    if (appId.empty()) return "instance";
    std::string name;
    for (char c : appId.substr(0, kMaxBaseName)) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
        name.push_back(plain ? c : '_');
    }
    // The name has at least one character here, as an empty id returned above; "..x" becomes
    // "_.x".
    if (name.front() == '.') name.front() = '_';
    return name;
}

}  // namespace Orv
