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
find_package(X11 REQUIRED COMPONENTS Xext Xi Xcursor Xtst Xrandr)

pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
# AGG is used for its headers only (the rasterizer, paths and pixel formats are templates); its
# compiled library is not linked.
pkg_check_modules(AGG REQUIRED libagg)
add_library(Agg::Headers INTERFACE IMPORTED)
set_target_properties(Agg::Headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${AGG_INCLUDE_DIRS}")
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
pkg_check_modules(LIBSYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# The emulated USB bus of lumo-sim-usb and the usb-emulation tests.
pkg_check_modules(UMOCKDEV IMPORTED_TARGET umockdev-1.0)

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
