# The Debian package, made by CPack from the install layout (dist/CMakeLists.txt):
#   cmake --build <build folder> --target package      (scripts/package does it in a hardened build)
# Its dependencies are the shared libraries the program really links, as dpkg-shlibdeps finds them.

# CPack would make a package without dependencies when dpkg-shlibdeps is missing; this check,
# run by CPack before it packs, stops it instead.
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/DebianPackageTools.cmake")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumo-updater)
set(CPACK_PACKAGE_VENDOR Corvanta)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Corvanta <support@corvanta.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the Arden Q32 USB MIDI controller")
# The synopsis line is the summary above; CPack puts it first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Lumo Updater brings the firmware of the Arden Q32 controller up to the
revision it carries inside itself. It finds the controller, shows the
installed and the new firmware revision and the serial number, and writes the
new firmware over USB with the DFU 1.1 protocol.
.
A udev rule gives the user at the desktop access to the controller, so the
update runs without root. lumo-updater --console updates from a terminal.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/dist/debian/postinst;${PROJECT_SOURCE_DIR}/dist/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
