#pragma once

#include <string>
#include <string_view>

namespace Orv {

// The part of the names of an application's instance rendezvous (files, a window class, a mutex)
// made from its id: the id with every character other than letters, digits, ".", "_" and "-"
// replaced by "_", a leading "." too, cut to 64 characters; "instance" for an empty id. So an id
// can neither reach another folder nor another namespace of the system's objects.
std::string instanceBaseName(std::string_view appId);

}  // namespace Orv
