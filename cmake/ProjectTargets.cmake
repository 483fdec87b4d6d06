# Helpers that give every project target the same warnings and layout rules.

# ---- The platform
#
# LUMO_PLATFORM is the system the build is for: linux, or windows (the mingw-w64 cross-build). It
# selects the platform folders that are compiled: a source below a folder platform/<name>/ is built
# only where <name> is one of LUMO_PLATFORM_FOLDERS. The headless window system is every platform's.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(lumo_default_platform windows)
else()
  set(lumo_default_platform linux)
endif()
set(LUMO_PLATFORM "${lumo_default_platform}" CACHE STRING "The platform the build is for: linux or windows")
set_property(CACHE LUMO_PLATFORM PROPERTY STRINGS linux windows)
set(lumo_platform_folders_linux posix linux x11 headless)
set(lumo_platform_folders_windows win32 headless)
if(NOT DEFINED lumo_platform_folders_${LUMO_PLATFORM})
  message(FATAL_ERROR "LUMO_PLATFORM is ${LUMO_PLATFORM}: it must be linux or windows")
endif()
set(LUMO_PLATFORM_FOLDERS ${lumo_platform_folders_${LUMO_PLATFORM}})
set(lumo_every_platform_folder posix linux x11 headless win32)

# Removes from the list named `variable` every source below a platform folder of another platform.
function(lumo_keep_platform_sources variable)
  set(sources ${${variable}})
  foreach(folder IN LISTS lumo_every_platform_folder)
    if(NOT folder IN_LIST LUMO_PLATFORM_FOLDERS)
      list(FILTER sources EXCLUDE REGEX "/platform/${folder}/")
    endif()
  endforeach()
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# Warnings are errors on our own code only; third-party headers come in as system headers.
function(lumo_project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 reports impossible overlaps inside libstdc++'s own string concatenation
  # (GCC bug 105329); the warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
endfunction()

# A library made of every .cpp below its folder that belongs to this platform. Folders named in
# EXCLUDE (relative to the library's folder) are left out as well. LINK
# names what its users see too; PRIVATE_LINK what only its own platform code uses (libudev, X11,
# libusb), which its users neither include nor link against by name.
function(lumo_add_library target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINK;PRIVATE_LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  lumo_keep_platform_sources(sources)
  foreach(folder IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
  else()
    add_library(${target} STATIC "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  lumo_project_options(${target})
  target_link_libraries(${target} PUBLIC ${ARG_LINK} PRIVATE ${ARG_PRIVATE_LINK})
endfunction()

# One GoogleTest program made of the .cpp files of the calling folder and of its platform/<name>/
# folders that belong to this platform, registered with CTest.
#   lumo_add_test_suite(name LINK libs... LABELS labels... [ENVIRONMENT k=v...] [SOURCES files...]
#                       [RESOURCE_LOCK names...] [PROPERTIES prop value...])
# RESOURCE_LOCK names what the tests share with others and must hold alone, such as the X server's
# keyboard and pointer (x11-input); PROPERTIES are further CTest properties of every test. A suite whose code runs a second thread (a worker, a monitor,
# posts from other threads) carries the label "threads": scripts/test runs those suites again under
# ThreadSanitizer, building them through the target lumo-threaded-tests. A suite labelled "x11"
# needs the X server scripts/test starts: it gets a check that fails it at once, with a message,
# when no display opens, and it is listed in the global property LUMO_X11_SUITES.
function(lumo_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LINK;LABELS;ENVIRONMENT;SOURCES;RESOURCE_LOCK;PROPERTIES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
         "${CMAKE_CURRENT_SOURCE_DIR}/platform/*/*.cpp")
  endif()
  lumo_keep_platform_sources(sources)
  add_executable(${name} ${sources})
  lumo_project_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
  if("threads" IN_LIST ARG_LABELS)
    lumo_add_threaded_test(${name})
  endif()
  if("x11" IN_LIST ARG_LABELS)
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/uia/window-x11/X11DisplayRequired.cpp")
    target_link_libraries(${name} PRIVATE X11::X11)
    set_property(GLOBAL APPEND PROPERTY LUMO_X11_SUITES ${name})
  endif()
  set(properties "")
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  list(APPEND properties ${ARG_PROPERTIES})
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  lumo_set_discovered_lists(${name} "${ARG_LABELS}" "${ARG_RESOURCE_LOCK}")
endfunction()

# Labels and resource locks are lists, which do not survive the trip through gtest_discover_tests'
# properties (only the first item would hold: two suites that each hold two locks ran side by side);
# they are set on the discovered tests afterwards.
function(lumo_set_discovered_lists name labels locks)
  set(lists_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_lists.cmake")
  set(properties "LABELS \"${labels}\"")
  if(locks)
    string(APPEND properties " RESOURCE_LOCK \"${locks}\"")
  endif()
  # The Windows-only tests (their fixtures carry the Win32 tag, as the files in platform/win32/ do)
  # also carry the label win32, so `ctest -L win32` runs them alone.
  file(WRITE "${lists_file}"
    "if(DEFINED ${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ${properties})\n"
    "  foreach(test IN LISTS ${name}_TESTS)\n"
    "    if(test MATCHES \"Win32\")\n"
    "      set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels};win32\")\n"
    "    endif()\n"
    "  endforeach()\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${lists_file}")
endfunction()

# Puts a test program among those that scripts/test builds and runs under ThreadSanitizer.
function(lumo_add_threaded_test name)
  if(NOT TARGET lumo-threaded-tests)
    add_custom_target(lumo-threaded-tests)
  endif()
  add_dependencies(lumo-threaded-tests ${name})
endfunction()

# A Google Benchmark program from the named sources; built with the tree, never run by CTest.
function(lumo_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "LINK;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  lumo_project_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# A libFuzzer target from the named sources (fuzz preset only).
function(lumo_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LINK;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  lumo_project_options(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
endfunction()
