# What Windows reads from lumo-updater.exe, through lumo-resource-probe under Wine: the version
# block carries the project's version and the names of the program's compiled-in version block,
# the icon has the sizes Windows asks for, and the manifest embedded as RT_MANIFEST 1 is the one of
# dist/windows, with the DPI awareness and code page that Windows' activation context reads from it.
#   cmake -DEMULATOR=... -DPROBE=... -DPROGRAM=... -DPROJECT_VERSION=... -DVERSION_BLOCK=...
#         -DMANIFEST=... -P CheckProgramResources.cmake
include("${CMAKE_CURRENT_LIST_DIR}/WindowsTestHelpers.cmake")

lumo_windows_path(program "${PROGRAM}")
execute_process(
  COMMAND "${EMULATOR}" "${PROBE}" "${program}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lumo-resource-probe ${program} failed (${result}):\n${errors}${output}")
endif()
lumo_parse_key_values(found "${output}")
lumo_read_version_block(block "${VERSION_BLOCK}")
get_filename_component(program_name "${PROGRAM}" NAME)

set(lumo_failures "")
lumo_expect_equal("The numeric file version" "${found_FixedFileVersion}" "${PROJECT_VERSION}.0")
lumo_expect_equal("The numeric product version" "${found_FixedProductVersion}" "${PROJECT_VERSION}.0")
lumo_expect_equal("The file type" "${found_FileType}" "application")
# U.S. English in UTF-16, the table Explorer looks for first.
lumo_expect_equal("The string table" "${found_Translation}" "040904B0")
lumo_expect_equal("FileVersion" "${found_FileVersion}" "${PROJECT_VERSION}")
lumo_expect_equal("ProductVersion" "${found_ProductVersion}" "${PROJECT_VERSION}")
foreach(key FileVersion ProductVersion CompanyName ProductName)
  lumo_expect_equal("${key} beside the compiled-in version block's" "${found_${key}}" "${block_${key}}")
endforeach()
lumo_expect_equal("OriginalFilename" "${found_OriginalFilename}" "${program_name}")
lumo_expect_equal("FileDescription" "${found_FileDescription}" "${block_ProductName}")
if(NOT found_LegalCopyright MATCHES "^© [0-9][0-9][0-9][0-9] ${block_CompanyName}")
  list(APPEND lumo_failures "LegalCopyright \"${found_LegalCopyright}\" does not read \"© YEAR ${block_CompanyName}\"")
endif()
lumo_expect_equal("The icon's sizes" "${found_IconSizes}" "16,32,48,256")

file(READ "${MANIFEST}" manifest HEX)
if(NOT found_Manifest STREQUAL manifest)
  list(APPEND lumo_failures "RT_MANIFEST 1 is not ${MANIFEST} as it is")
endif()
lumo_expect_equal("The manifest's dpiAwareness" "${found_dpiAwareness}" "PerMonitorV2, PerMonitor")
lumo_expect_equal("The manifest's dpiAware" "${found_dpiAware}" "true/pm")
lumo_expect_equal("The manifest's activeCodePage" "${found_activeCodePage}" "UTF-8")

lumo_report_failures("What Windows reads from ${program_name} is wrong")
