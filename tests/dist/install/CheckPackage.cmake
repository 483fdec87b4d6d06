# The Debian package made by CPack from the build: its file list (dpkg-deb -c) against the
# expected layout under /usr, every file owned by root, dependencies found by dpkg-shlibdeps, and
# lintian without findings.
# The maintainer scripts apply the udev rules again on install and on removal.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DCPACK=<cpack> -P CheckPackage.cmake
include("${CMAKE_CURRENT_LIST_DIR}/ExpectedLayout.cmake")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed:\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

foreach(tool dpkg-deb lintian)
  find_program(tool_path "${tool}" NO_CACHE)
  if(NOT tool_path)
    message(FATAL_ERROR "${tool} is missing: run scripts/install-deps")
  endif()
  unset(tool_path)
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
run("cpack" "${CMAKE_COMMAND}" -E chdir "${BUILD_DIR}" "${CPACK}" -G DEB -B "${SCRATCH}")
file(GLOB packages "${SCRATCH}/*.deb")
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "CPack made ${count} packages instead of one: ${packages}")
endif()

# Lines like "-rwxr-xr-x root/root 123 2026-12-16 12:00 ./usr/bin/lumo-updater".
run("dpkg-deb -c" dpkg-deb -c "${packages}")
string(REPLACE "\n" ";" lines "${output}")
set(files "")
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "^d")
    continue()
  endif()
  if(NOT line MATCHES "^[-l][rwxs-]+ root/root ")
    message(FATAL_ERROR "Not owned by root in the package: ${line}")
  endif()
  string(REGEX REPLACE "^.* \\./usr/" "" file "${line}")
  list(APPEND files "${file}")
endforeach()
lumo_check_layout("${files}" "The package")

run("dpkg-deb -f" dpkg-deb -f "${packages}" Depends)
foreach(library libc6 libusb-1.0-0 libudev1)
  if(NOT output MATCHES "(^|, )${library} ")
    message(FATAL_ERROR "The package's dependencies miss ${library}: ${output}")
  endif()
endforeach()

# The udev rule's access is given on install and taken back on removal: both maintainer scripts
# make udev read its rules again and apply them to a controller that is plugged in.
run("dpkg-deb -e" dpkg-deb -e "${packages}" "${SCRATCH}/control")
foreach(script postinst postrm)
  if(NOT EXISTS "${SCRATCH}/control/${script}")
    message(FATAL_ERROR "The package has no ${script}")
  endif()
  file(READ "${SCRATCH}/control/${script}" text)
  if(NOT text MATCHES "udevadm control --reload-rules" OR NOT text MATCHES "udevadm trigger ")
    message(FATAL_ERROR "The package's ${script} does not apply the udev rules again:\n${text}")
  endif()
endforeach()

# lintian answers 0 with warnings; every tag it shows is a finding. Its own note that it runs as
# root (CI does) is not about the package.
run("lintian" lintian --fail-on error,warning "${packages}")
string(REGEX REPLACE "[^\n]*running with root privileges[^\n]*\n?" "" errors "${errors}")
if(NOT "${output}${errors}" STREQUAL "")
  message(FATAL_ERROR "lintian has findings:\n${output}${errors}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
