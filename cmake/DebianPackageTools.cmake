# Read by CPack before it makes the Debian package: the tools the package's metadata needs.
cmake_policy(SET CMP0109 NEW)  # a program must be executable to be found
find_program(LUMO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT LUMO_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "The Debian package needs dpkg-shlibdeps (package dpkg-dev) for its dependencies: "
                      "run scripts/install-deps")
endif()
