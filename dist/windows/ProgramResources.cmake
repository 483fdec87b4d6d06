# What Windows itself reads from lumo-updater.exe: its version block, its icon and its application
# manifest, compiled by windres from lumo-updater.rc.in. Included by app/CMakeLists.txt (which calls
# lumo_add_windows_program_resources for the program) and by dist/windows/CMakeLists.txt (which
# puts the same names and icon on the installer).
#
# The names come from where the rest of the build keeps them, so the file's properties never
# disagree with the program: the company and product name from the compiled-in version block
# (resources/version.txt.in), the copyright from the licence text the packages ship
# (dist/debian/copyright), the version from the project.

set(LUMO_WINDOWS_DIST_DIR "${PROJECT_SOURCE_DIR}/dist/windows")
set(LUMO_WINDOWS_BINARY_DIR "${PROJECT_BINARY_DIR}/dist/windows")
set(LUMO_WINDOWS_ICON "${LUMO_WINDOWS_BINARY_DIR}/lumo-updater.ico")
set(LUMO_WINDOWS_MANIFEST "${LUMO_WINDOWS_DIST_DIR}/lumo-updater.manifest")
set(LUMO_WINDOWS_LICENCE_SOURCE "${PROJECT_SOURCE_DIR}/dist/debian/copyright")

set(lumo_version_block_source "${PROJECT_SOURCE_DIR}/resources/version.txt.in")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${lumo_version_block_source}"
                                                               "${LUMO_WINDOWS_LICENCE_SOURCE}")

file(READ "${lumo_version_block_source}" lumo_version_block)
foreach(key CompanyName ProductName)
  if(NOT lumo_version_block MATCHES "(^|\n)${key}=([^\n]+)")
    message(FATAL_ERROR "${lumo_version_block_source} names no ${key}")
  endif()
  set(LUMO_WINDOWS_${key} "${CMAKE_MATCH_2}")
endforeach()

file(READ "${LUMO_WINDOWS_LICENCE_SOURCE}" lumo_licence_text)
if(NOT lumo_licence_text MATCHES "\nCopyright ([0-9]+ [^\n]+)\n")
  message(FATAL_ERROR "${LUMO_WINDOWS_LICENCE_SOURCE} has no line \"Copyright YEAR HOLDER\"")
endif()
set(LUMO_WINDOWS_LegalCopyright "© ${CMAKE_MATCH_1}")

# The sizes Windows asks an icon for: the small and large icons at 100 % (16, 32), the large one in
# Explorer's lists (48), and its big views and the Start menu's tiles (256, kept as PNG).
set(lumo_icon_dir "${PROJECT_SOURCE_DIR}/dist/linux/icons")
set(lumo_icon_name "com.corvanta.LumoUpdater.png")
set(lumo_icon_bitmap_sizes 16 32 48)
set(lumo_icon_png_size 256)

# The icon, from the PNG icons tools/artwork draws for the Linux desktop: 16, 32 and 48 pixels as
# 32-bit bitmaps with alpha, which every part of Windows reads, and 256 pixels stored as PNG. It is
# written under another name first, so a failed run leaves nothing a later build takes as made.
function(lumo_add_windows_icon_command)
  set(pictures "")
  foreach(size IN LISTS lumo_icon_bitmap_sizes)
    list(APPEND pictures "${lumo_icon_dir}/${size}x${size}/apps/${lumo_icon_name}")
  endforeach()
  set(png_picture "${lumo_icon_dir}/${lumo_icon_png_size}x${lumo_icon_png_size}/apps/${lumo_icon_name}")
  find_program(LUMO_ICOTOOL icotool)
  if(LUMO_ICOTOOL)
    add_custom_command(
      OUTPUT "${LUMO_WINDOWS_ICON}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${LUMO_WINDOWS_BINARY_DIR}"
      COMMAND "${LUMO_ICOTOOL}" --create --bit-depth=32 "--output=${LUMO_WINDOWS_ICON}.new" ${pictures}
              "--raw=${png_picture}"
      COMMAND "${CMAKE_COMMAND}" -E rename "${LUMO_WINDOWS_ICON}.new" "${LUMO_WINDOWS_ICON}"
      DEPENDS ${pictures} "${png_picture}"
      COMMENT "Making the program icon lumo-updater.ico from dist/linux/icons"
      VERBATIM)
  else()
    add_custom_command(
      OUTPUT "${LUMO_WINDOWS_ICON}"
      COMMAND "${CMAKE_COMMAND}" -E echo "The program icon needs icotool (icoutils), which was not found: run scripts/install-deps"
      COMMAND "${CMAKE_COMMAND}" -E false
      VERBATIM)
  endif()
endfunction()

# Compiles the version block, the icon and the manifest into the program `target`.
function(lumo_add_windows_program_resources target)
  set(script "${LUMO_WINDOWS_BINARY_DIR}/lumo-updater.rc")
  set(lumo_program_icon "${LUMO_WINDOWS_ICON}")
  set(lumo_program_manifest "${LUMO_WINDOWS_MANIFEST}")
  set(lumo_company_name "${LUMO_WINDOWS_CompanyName}")
  set(lumo_product_name "${LUMO_WINDOWS_ProductName}")
  set(lumo_legal_copyright "${LUMO_WINDOWS_LegalCopyright}")
  configure_file("${LUMO_WINDOWS_DIST_DIR}/lumo-updater.rc.in" "${script}" @ONLY)

  # The icon's command belongs to the directory of the target whose source needs it.
  lumo_add_windows_icon_command()
  target_sources(${target} PRIVATE "${script}")
  # windres reports no dependencies: the files the script names are listed here.
  set_source_files_properties("${script}" PROPERTIES OBJECT_DEPENDS "${LUMO_WINDOWS_ICON};${LUMO_WINDOWS_MANIFEST}")
endfunction()
