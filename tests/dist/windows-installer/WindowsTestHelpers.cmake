# Helpers of the Windows dist checks: Wine paths, "Key=value" answers, expectations that are all
# reported together at the end. Included first by each check: it sets the policies of this CMake,
# among them that GLOB_RECURSE does not follow symbolic links (a Wine prefix links into $HOME).
cmake_minimum_required(VERSION 3.25)

# The Windows name of a path of the build machine: Wine's drive Z: is the machine's root.
function(lumo_windows_path out path)
  string(REPLACE "/" "\\" windows "${path}")
  set(${out} "Z:${windows}" PARENT_SCOPE)
endfunction()

# The lines of a program's output as a list: CR LF or LF ends a line, and a ';' stays in its line.
function(lumo_split_lines out text)
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Sets <prefix>_<Key> for every line "Key=value" of `text`.
function(lumo_parse_key_values prefix text)
  lumo_split_lines(lines "${text}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z]+)=(.*)$")
      set(${prefix}_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The program's compiled-in version block (resources/version.txt.in) as <prefix>_<Key>.
function(lumo_read_version_block prefix file)
  file(READ "${file}" block)
  string(CONFIGURE "${block}" block @ONLY)
  lumo_parse_key_values(block "${block}")
  foreach(key CompanyName ProductName FileVersion ProductVersion)
    if(NOT block_${key})
      message(FATAL_ERROR "${file} names no ${key}")
    endif()
    set(${prefix}_${key} "${block_${key}}" PARENT_SCOPE)
  endforeach()
endfunction()

# Expectations append to the list `lumo_failures` of the caller; lumo_report_failures ends the
# check with all of them.
function(lumo_expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    list(APPEND lumo_failures "${what} is \"${actual}\", expected \"${expected}\"")
    set(lumo_failures "${lumo_failures}" PARENT_SCOPE)
  endif()
endfunction()

function(lumo_report_failures heading)
  if(lumo_failures)
    list(JOIN lumo_failures "\n  " text)
    message(FATAL_ERROR "${heading}:\n  ${text}")
  endif()
endfunction()
