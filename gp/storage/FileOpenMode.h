#pragma once

#include <string>
#include <string_view>

namespace Orv::GP {

// A C library open mode ("rb", "wb", ...) with the platform's flag that keeps the file from child
// processes: a program that another one starts never inherits our open files.
std::string uninheritedFileMode(std::string_view mode);

}  // namespace Orv::GP
