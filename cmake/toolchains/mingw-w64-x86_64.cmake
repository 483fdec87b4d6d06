# Cross-builds for Windows x64 on Debian with the mingw-w64 compilers of the POSIX thread model
# (g++-mingw-w64-x86-64-posix), whose libstdc++ has std::thread, std::mutex and std::jthread.
#
# Programs link libgcc, libstdc++ and winpthread statically: an .exe runs under Wine, or on
# Windows, with no DLL beside it. Third-party libraries come from the prefix scripts/windows-deps
# builds (static libraries and pkg-config files) and from Debian's mingw-w64 packages (zlib);
# nothing is taken from the build machine's own /usr. Programs built here run through
# scripts/wine-run (CMAKE_CROSSCOMPILING_EMULATOR), so CTest and test discovery work unchanged.
#
# LUMO_WINDOWS_DEPS_PREFIX (a CMake or environment variable) names the prefix; when neither is
# given, scripts/windows-deps is asked for it, and builds it first when this machine has not yet.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LUMO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LUMO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${LUMO_MINGW_TRIPLET}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

get_filename_component(lumo_source_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(NOT DEFINED LUMO_WINDOWS_DEPS_PREFIX AND DEFINED ENV{LUMO_WINDOWS_DEPS_PREFIX})
  set(LUMO_WINDOWS_DEPS_PREFIX "$ENV{LUMO_WINDOWS_DEPS_PREFIX}")
endif()
if(NOT DEFINED LUMO_WINDOWS_DEPS_PREFIX)
  execute_process(
    COMMAND "${lumo_source_root}/scripts/windows-deps"
    OUTPUT_VARIABLE LUMO_WINDOWS_DEPS_PREFIX
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE lumo_windows_deps_result)
  if(NOT lumo_windows_deps_result EQUAL 0)
    message(FATAL_ERROR "scripts/windows-deps failed: the Windows libraries are missing")
  endif()
endif()
# The projects CMake starts on its own (try_compile, language checks) read this file again: they
# find the prefix in the environment instead of asking anew.
set(ENV{LUMO_WINDOWS_DEPS_PREFIX} "${LUMO_WINDOWS_DEPS_PREFIX}")

set(CMAKE_FIND_ROOT_PATH "${LUMO_WINDOWS_DEPS_PREFIX}" "/usr/${LUMO_MINGW_TRIPLET}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the Windows libraries' files.
set(ENV{PKG_CONFIG_LIBDIR} "${LUMO_WINDOWS_DEPS_PREFIX}/lib/pkgconfig:/usr/${LUMO_MINGW_TRIPLET}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Debian's zlib for mingw-w64 has an import library for a zlib1.dll too: the static one is wanted.
set(ZLIB_USE_STATIC_LIBS ON)

set(CMAKE_CROSSCOMPILING_EMULATOR "${lumo_source_root}/scripts/wine-run")
