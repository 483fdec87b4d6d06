# Third-party libraries, found once for the whole tree. Every one is an imported target, so its
# headers are system headers and their warnings never meet -Werror.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(fmt REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)

pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
# AGG is used for its headers only (the rasterizer, paths and pixel formats are templates); its
# compiled library is not linked.
pkg_check_modules(AGG REQUIRED libagg)
add_library(Agg::Headers INTERFACE IMPORTED)
set_target_properties(Agg::Headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${AGG_INCLUDE_DIRS}")
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)

# The desktop of each platform: on Linux X11, udev (device arrival) and sd-bus (logind, the portal),
# and umockdev for the emulated USB bus of lumo-sim-usb and the usb-emulation tests; on Windows the
# system's own libraries. LUMO_PLATFORM_LIBRARIES names what the platform folders link.
if(LUMO_PLATFORM STREQUAL "linux")
  find_package(X11 REQUIRED COMPONENTS Xext Xi Xcursor Xtst Xrandr)
  pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
  pkg_check_modules(LIBSYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
  pkg_check_modules(UMOCKDEV IMPORTED_TARGET umockdev-1.0)
  set(LUMO_GP_PLATFORM_LIBRARIES PkgConfig::LIBUDEV ${CMAKE_DL_LIBS})
  set(LUMO_UIA_PLATFORM_LIBRARIES X11::X11 X11::Xext X11::Xi X11::Xcursor X11::Xtst X11::Xrandr PkgConfig::LIBSYSTEMD)
else()
  set(LUMO_GP_PLATFORM_LIBRARIES user32 advapi32 dbghelp psapi shell32 ole32 uuid winmm)
  set(LUMO_UIA_PLATFORM_LIBRARIES user32 gdi32 shell32 ole32 uuid)
endif()

if(LUMO_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(LUMO_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  pkg_check_modules(PIXMAN IMPORTED_TARGET pixman-1)
endif()

# The interface fonts are embedded from Debian's fonts-dejavu-core and -extra; no font file is committed.
set(LUMO_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of the DejaVu fonts")
foreach(font DejaVuSansCondensed.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS "${LUMO_FONT_DIR}/${font}")
    message(FATAL_ERROR "${LUMO_FONT_DIR}/${font} is missing: run scripts/install-deps")
  endif()
endforeach()
