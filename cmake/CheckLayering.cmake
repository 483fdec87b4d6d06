# Checks the layering of the libraries; run at build time by the layering-check target:
#   cmake -DSOURCE_DIR=<tree> -DSTAMP=<file> -P CheckLayering.cmake
# - Operating-system headers, and our own platform/ headers, are included only below a platform/ or
#   drivers/ folder; portable code reaches the platform through portable interfaces.
# - A library includes only itself and the layers beneath it: gp < keel2, gp < uia < wisp < app.
# Every offending line is printed as "file:line: reason"; any of them fails the build.

cmake_minimum_required(VERSION 3.25)

set(lumo_layers gp keel2 uia wisp app)
set(allowed_gp gp)
set(allowed_keel2 gp keel2)
set(allowed_uia gp uia)
set(allowed_wisp gp uia wisp)
set(allowed_app gp keel2 uia wisp app)
# POSIX, X11, udev and D-Bus on Linux; the Windows SDK's headers (windows.h and what stands beside it).
set(posix_headers "sys/|unistd\\.h|X11/|libusb|libudev\\.h|poll\\.h|fcntl\\.h|systemd/|pwd\\.h|spawn\\.h|signal\\.h")
set(windows_headers "windows\\.h|winusb\\.h|winsock2?\\.h|shellapi\\.h|shlobj\\.h|shobjidl\\.h|shlwapi\\.h|dbt\\.h|dbghelp\\.h|psapi\\.h|objbase\\.h|ole2\\.h|oleidl\\.h|commdlg\\.h|setupapi\\.h|io\\.h|conio\\.h|processthreadsapi\\.h|synchapi\\.h|fileapi\\.h|handleapi\\.h|winbase\\.h|winuser\\.h|wingdi\\.h|winreg\\.h|initguid\\.h|knownfolders\\.h|versionhelpers\\.h")
set(system_header_pattern "^(${posix_headers}|${windows_headers})")

set(violations "")
foreach(layer IN LISTS lumo_layers)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    set(in_platform_folder FALSE)
    if(file MATCHES "/(platform|drivers)/")
      set(in_platform_folder TRUE)
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
        continue()
      endif()
      set(included "${CMAKE_MATCH_1}")
      if(NOT in_platform_folder AND included MATCHES "${system_header_pattern}")
        string(APPEND violations "${file}:${number}: operating-system header <${included}> outside a platform folder\n")
      elseif(included MATCHES "^(${windows_headers})" AND NOT file MATCHES "/platform/win32/")
        string(APPEND violations "${file}:${number}: Windows header <${included}> outside a platform/win32 folder\n")
      endif()
      if(NOT in_platform_folder AND included MATCHES "/platform/")
        string(APPEND violations "${file}:${number}: platform header \"${included}\" outside a platform folder\n")
      endif()
      if(included MATCHES "^([a-z0-9]+)/")
        set(target_layer "${CMAKE_MATCH_1}")
        if(target_layer IN_LIST lumo_layers AND NOT target_layer IN_LIST allowed_${layer})
          string(APPEND violations "${file}:${number}: ${layer} may not include the upper layer ${target_layer} (\"${included}\")\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(NOTICE "${violations}")
  message(FATAL_ERROR "Layering check failed: the lines above include what their folder may not.")
endif()
file(TOUCH "${STAMP}")
