# `cmake --install` of the build into a scratch folder with DESTDIR, and its files compared with
# the expected layout.
#   cmake -DBUILD_DIR=... -DSCRATCH=... -DPREFIX=... -P CheckInstall.cmake
include("${CMAKE_CURRENT_LIST_DIR}/ExpectedLayout.cmake")

file(REMOVE_RECURSE "${SCRATCH}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${SCRATCH}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${SCRATCH}${PREFIX}" "${SCRATCH}/*")
lumo_check_layout("${installed}" "The install under ${PREFIX}")
file(REMOVE_RECURSE "${SCRATCH}")
