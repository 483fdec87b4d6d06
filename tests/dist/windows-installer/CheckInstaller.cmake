# The Windows installer, in a Wine prefix of this test's own (WINE_PREFIX): a silent install puts
# the program, the licence text, the uninstaller, the Start-menu shortcut and the entry under the
# installed apps (64-bit registry view) in place; the installed program updates a simulated
# controller from the console; a silent uninstall leaves nothing of the program behind.
#   cmake -DSETUP=... -DPROGRAM=... -DWINE_PREFIX=... -DSCRATCH=... -DPROJECT_VERSION=...
#         -DVERSION_BLOCK=... -DLICENCE=... -P CheckInstaller.cmake
#
# The prefix is made on the first run (a cold prefix and wineserver: several seconds) and kept for
# the next ones; its server stays a minute after the last program, so a second run within that
# time starts warm. A prefix that still holds something of the program from an interrupted run is
# made anew, so every run installs into a clean one.
include("${CMAKE_CURRENT_LIST_DIR}/WindowsTestHelpers.cmake")

# Debian 12 installs the 64-bit loader and server here, off PATH (as scripts/wine-run knows).
set(wine_loader /usr/lib/wine/wine64)
set(wine_server /usr/lib/wine/wineserver64)
set(server_linger_seconds 60)
# wineserver's exit status when a server of the prefix is already running.
set(server_already_running 2)
set(prefix_ready_marker "${WINE_PREFIX}/.lumo-prefix-ready")
set(step_timeout_seconds 60)

# The entry's name is how Windows and the next installer find the installed program: it must not
# change from one version to the next.
set(app_id "com.corvanta.LumoUpdater")
lumo_read_version_block(block "${VERSION_BLOCK}")
set(product "${block_ProductName}")
set(program_file "lumo-updater.exe")
# lumo-updater.com is the same program for the console, beside the GUI one.
set(installed_files copyright.txt lumo-updater.com "${program_file}" uninstall.exe)

set(windows_install_dir "C:\\Program Files\\${product}")
set(install_dir "${WINE_PREFIX}/drive_c/Program Files/${product}")
set(shortcut "${WINE_PREFIX}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/${product}.lnk")
set(uninstall_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${app_id}")
# Where a 32-bit installer, or one that forgot the 64-bit view, would have written the entry.
set(uninstall_key_32 "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${app_id}")

if(NOT EXISTS "${SETUP}")
  message(FATAL_ERROR "${SETUP} is missing: build the target windows-installer")
endif()
if("${PROGRAM}" IS_NEWER_THAN "${SETUP}" AND NOT "${SETUP}" IS_NEWER_THAN "${PROGRAM}")
  message(FATAL_ERROR "${SETUP} is older than ${PROGRAM}: build the target windows-installer")
endif()

set(ENV{WINEPREFIX} "${WINE_PREFIX}")
set(ENV{WINEDEBUG} "-all")
# No Mono or Gecko (nothing here needs them; their installers would ask), and no menu builder:
# it would copy the shortcut into the desktop menus of the user running the test.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=;winemenubuilder.exe=d")

# Every file or folder of the prefix's drive C: whose name is the program's or the product's.
function(lumo_program_leftovers out)
  file(GLOB_RECURSE found LIST_DIRECTORIES true "${WINE_PREFIX}/drive_c/*")
  list(FILTER found INCLUDE REGEX "/[^/]*([Ll][Uu][Mm][Oo]|[Cc]orvanta)[^/]*$")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# A program of the prefix; its status, output and errors as <out>_result, <out>_output, <out>_errors.
# The output goes through files, not pipes: Wine's own processes that a program starts (explorer,
# when the shell is told of a removed shortcut) inherit its output and outlive it by seconds, and
# a pipe would keep the step waiting for them.
function(lumo_wine out)
  set(output_file "${WINE_PREFIX}.step-output")
  set(errors_file "${WINE_PREFIX}.step-errors")
  execute_process(
    COMMAND "${wine_loader}" ${ARGN}
    INPUT_FILE /dev/null OUTPUT_FILE "${output_file}" ERROR_FILE "${errors_file}"
    WORKING_DIRECTORY "${WINE_PREFIX}/drive_c"
    TIMEOUT ${step_timeout_seconds}
    RESULT_VARIABLE result)
  file(READ "${output_file}" output)
  file(READ "${errors_file}" errors)
  file(REMOVE "${output_file}" "${errors_file}")
  set(${out}_result "${result}" PARENT_SCOPE)
  set(${out}_output "${output}" PARENT_SCOPE)
  set(${out}_errors "${errors}" PARENT_SCOPE)
endfunction()

# The values of a registry key as <prefix>_<Name> (REG_DWORD values as hexadecimal 0x...), and
# <prefix>_found; read through Wine's reg, which sees the 64-bit view.
function(lumo_read_registry_key prefix key)
  lumo_wine(query reg query "${key}")
  set(${prefix}_found NO PARENT_SCOPE)
  if(NOT query_result EQUAL 0)
    return()
  endif()
  set(${prefix}_found YES PARENT_SCOPE)
  lumo_split_lines(lines "${query_output}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^    ([A-Za-z]+)    (REG_[A-Z_]+)    (.*)$")
      set(${prefix}_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# ---- The prefix and its server

# The server first, persistent, with its output in a file: a server or a Wine process holding the
# pipe of a later step would keep that step waiting to its time-out.
function(lumo_start_server)
  file(MAKE_DIRECTORY "${WINE_PREFIX}")
  execute_process(
    COMMAND "${wine_server}" "-p${server_linger_seconds}"
    INPUT_FILE /dev/null OUTPUT_FILE "${WINE_PREFIX}.server.log" ERROR_FILE "${WINE_PREFIX}.server.log"
    RESULT_VARIABLE status)
  if(NOT (status EQUAL 0 OR status EQUAL server_already_running))
    message(FATAL_ERROR "wineserver did not start (status ${status}): see ${WINE_PREFIX}.server.log")
  endif()
endfunction()

# Wine links the user's Desktop, Documents and the like to the home folder. They are unlinked
# before a prefix is removed, and, with MAKE, made real folders of a new prefix: whatever the
# installer might put there then stays in the prefix, where the test looks for it.
function(lumo_unlink_user_folders)
  file(GLOB user_folders LIST_DIRECTORIES true "${WINE_PREFIX}/drive_c/users/*/*")
  foreach(folder IN LISTS user_folders)
    if(IS_SYMLINK "${folder}")
      file(REMOVE "${folder}")
      if(ARGV0 STREQUAL "MAKE")
        file(MAKE_DIRECTORY "${folder}")
      endif()
    endif()
  endforeach()
endfunction()

lumo_program_leftovers(leftovers)
if(leftovers AND EXISTS "${prefix_ready_marker}")
  message(STATUS "The prefix holds the program from an earlier run: making it anew")
  # Stops the server of this prefix only, and the prefix's own programs with it.
  execute_process(COMMAND "${wine_server}" -k INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND "${wine_server}" -w INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET TIMEOUT ${step_timeout_seconds})
  lumo_unlink_user_folders()
  file(REMOVE_RECURSE "${WINE_PREFIX}")
endif()
lumo_start_server()
if(NOT EXISTS "${prefix_ready_marker}")
  execute_process(
    COMMAND "${wine_loader}" wineboot --init
    INPUT_FILE /dev/null OUTPUT_FILE "${WINE_PREFIX}.boot.log" ERROR_FILE "${WINE_PREFIX}.boot.log"
    TIMEOUT ${step_timeout_seconds}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "making the Wine prefix failed (${status}): see ${WINE_PREFIX}.boot.log")
  endif()
  lumo_unlink_user_folders(MAKE)
  file(TOUCH "${prefix_ready_marker}")
endif()

# ---- Install

set(lumo_failures "")
lumo_wine(install "${SETUP}" /S)
if(NOT install_result EQUAL 0)
  message(FATAL_ERROR "The silent install failed (${install_result}):\n${install_errors}${install_output}")
endif()

file(GLOB found RELATIVE "${install_dir}" "${install_dir}/*")
list(SORT found)
lumo_expect_equal("The files under ${windows_install_dir}" "${found}" "${installed_files}")
file(READ "${LICENCE}" licence_text)
string(REPLACE "\n" "\r\n" licence_text "${licence_text}")
if(EXISTS "${install_dir}/copyright.txt")
  # By their hashes: file(READ) drops the carriage returns that are compared here.
  string(SHA256 expected_licence "${licence_text}")
  file(SHA256 "${install_dir}/copyright.txt" installed_licence)
  if(NOT installed_licence STREQUAL expected_licence)
    list(APPEND lumo_failures "copyright.txt is not ${LICENCE} with Windows line ends")
  endif()
endif()

if(EXISTS "${shortcut}")
  # A shell link names its target and its working folder in UTF-16.
  file(STRINGS "${shortcut}" link_strings ENCODING UTF-16LE)
  set(windows_program "${windows_install_dir}\\${program_file}")
  string(REPLACE "\\" "\\\\" program_pattern "${windows_program}")
  if(NOT link_strings MATCHES "${program_pattern}")
    list(APPEND lumo_failures "The shortcut does not start ${windows_program}: it holds ${link_strings}")
  endif()
else()
  list(APPEND lumo_failures "There is no Start-menu shortcut ${shortcut}")
endif()

lumo_read_registry_key(entry "${uninstall_key}")
if(entry_found)
  set(uninstaller "\"${windows_install_dir}\\uninstall.exe\"")
  lumo_expect_equal("DisplayName" "${entry_DisplayName}" "${product}")
  lumo_expect_equal("DisplayVersion" "${entry_DisplayVersion}" "${PROJECT_VERSION}")
  lumo_expect_equal("Publisher" "${entry_Publisher}" "${block_CompanyName}")
  lumo_expect_equal("DisplayIcon" "${entry_DisplayIcon}" "${windows_install_dir}\\${program_file},0")
  lumo_expect_equal("InstallLocation" "${entry_InstallLocation}" "${windows_install_dir}")
  lumo_expect_equal("UninstallString" "${entry_UninstallString}" "${uninstaller}")
  lumo_expect_equal("QuietUninstallString" "${entry_QuietUninstallString}" "${uninstaller} /S")
  lumo_expect_equal("NoModify" "${entry_NoModify}" "0x1")
  lumo_expect_equal("NoRepair" "${entry_NoRepair}" "0x1")
  # In KiB: the installed files' sum, each file's rest rounded either way.
  set(bytes 0)
  foreach(file IN LISTS installed_files)
    if(EXISTS "${install_dir}/${file}")
      file(SIZE "${install_dir}/${file}" size)
      math(EXPR bytes "${bytes} + ${size}")
    endif()
  endforeach()
  list(LENGTH installed_files rounding)
  math(EXPR estimated "${entry_EstimatedSize}+0")
  math(EXPR low "${bytes} / 1024 - ${rounding}")
  math(EXPR high "${bytes} / 1024 + ${rounding}")
  if(estimated LESS low OR estimated GREATER high)
    list(APPEND lumo_failures "EstimatedSize is ${estimated} KiB, the files are ${bytes} bytes")
  endif()
else()
  list(APPEND lumo_failures "There is no entry ${uninstall_key}")
endif()
lumo_read_registry_key(entry_32 "${uninstall_key_32}")
if(entry_32_found)
  list(APPEND lumo_failures "The entry is in the 32-bit registry view: ${uninstall_key_32}")
endif()
lumo_report_failures("The silent install is wrong")

# ---- The installed program, away from the build folder

lumo_wine(run "${windows_install_dir}\\${program_file}" --console --yes --simulate --time-scale 100)
if(NOT run_result EQUAL 0 OR NOT run_output MATCHES "successfully updated")
  message(FATAL_ERROR "The installed program did not update a simulated controller (${run_result}):\n"
                      "${run_output}${run_errors}")
endif()

# ---- Uninstall
#
# An NSIS uninstaller started as Windows starts it (QuietUninstallString) copies itself to the
# temporary folder, starts the copy and ends at once, before anything is removed. The test does
# what that copy is given: it runs a copy of the uninstaller from outside the program's folder with
# "_?=" naming the folder, which waits for the uninstall to end. NSIS takes everything after "_?="
# to the end of the command line, unquoted: the folder goes in as the words Wine joins with blanks.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(COPY_FILE "${install_dir}/uninstall.exe" "${SCRATCH}/uninstall.exe")
string(REPLACE " " ";" folder_words "_?=${windows_install_dir}")
lumo_wine(uninstall "${SCRATCH}/uninstall.exe" /S ${folder_words})
file(REMOVE_RECURSE "${SCRATCH}")
if(NOT uninstall_result EQUAL 0)
  message(FATAL_ERROR "The silent uninstall failed (${uninstall_result}):\n${uninstall_errors}${uninstall_output}")
endif()

lumo_program_leftovers(leftovers)
if(leftovers)
  list(JOIN leftovers "\n    " text)
  list(APPEND lumo_failures "The uninstall left behind:\n    ${text}")
endif()
lumo_read_registry_key(entry "${uninstall_key}")
if(entry_found)
  list(APPEND lumo_failures "The uninstall left the entry ${uninstall_key}")
endif()
lumo_report_failures("The silent uninstall is wrong")
