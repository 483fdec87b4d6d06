#pragma once

namespace Orv::Wisp {

// The rules in force before the application's stylesheet is loaded: grey widgets with a darker
// border and black text, lighter when hovered, darker when pressed, and dark rows and columns.
inline constexpr const char* kDefaultStyleSheet =
    " * { background-color:rgb(192, 192, 192); background-border-color:rgb(128, 128, 128);  "
    "foreground-color:rgb(0, 0, 0); } \n"
    "*:down { background-color:rgb(176, 176, 176); }                           \n"
    "*:over { background-color:rgb(208, 208, 208); }                           \n"
    "Bar { background-color:rgb(32, 32, 32); /*margin:2; spacing:2;*/ }        \n";

}  // namespace Orv::Wisp
