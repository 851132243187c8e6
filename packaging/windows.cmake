# The Windows release: the folder a user unzips (the runnable folder, a
# readme and the sample windcourier.ini), that folder as a zip, and a per-user
# installer made from it with NSIS (makensis). Both go to
# <build>/release/windcourier-<version>-{windows.zip,setup.exe}; the target
# windows_release makes them with the build when makensis is found.
if(NOT WIN32 OR NOT TARGET windcourier)
  return()
endif()
find_program(WC_MAKENSIS makensis)
if(NOT WC_MAKENSIS)
  message(STATUS "makensis not found: no Windows installer (Debian package nsis)")
  return()
endif()

set(wc_release_dir ${CMAKE_BINARY_DIR}/release)
set(wc_release_folder ${wc_release_dir}/Windcourier)
file(MAKE_DIRECTORY ${wc_release_dir})
set(WC_WINDOWS_ZIP ${wc_release_dir}/windcourier-${PROJECT_VERSION}-windows.zip)
set(WC_WINDOWS_INSTALLER ${wc_release_dir}/windcourier-${PROJECT_VERSION}-setup.exe)
set(wc_nsi ${PROJECT_SOURCE_DIR}/packaging/windows/windcourier.nsi)
set(wc_readme ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt)
set(wc_sample_ini ${PROJECT_SOURCE_DIR}/packaging/windcourier.sample.ini)
set(wc_pack_files ${WC_DIST_DIR}/Data/textures_pack.db ${WC_DIST_DIR}/Data/textures_pack.pl)

# The version resource wants four numbers.
set(wc_file_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
if(PROJECT_VERSION_PATCH)
  set(wc_file_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
endif()
set(wc_nsis_defines -DVERSION=${PROJECT_VERSION} -DFILEVERSION=${wc_file_version})
if(WC_HOMEPAGE_URL)
  list(APPEND wc_nsis_defines -DHOMEPAGE=${WC_HOMEPAGE_URL})
endif()

add_custom_command(
  OUTPUT ${WC_WINDOWS_ZIP} ${WC_WINDOWS_INSTALLER}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${wc_release_folder}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${wc_release_folder}/Data
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:windcourier> $<TARGET_FILE:wc_http_windows> ${wc_release_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${wc_readme} ${wc_sample_ini} ${wc_release_folder}
  COMMAND ${CMAKE_COMMAND} -E copy ${wc_pack_files} ${wc_release_folder}/Data
  COMMAND ${CMAKE_COMMAND} -E rm -f ${WC_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${WC_WINDOWS_ZIP} --format=zip Windcourier
  COMMAND ${WC_MAKENSIS} -V2 -NOCD ${wc_nsis_defines} -DSOURCE=${wc_release_folder}
          -DICON=${WC_RES_DIR}/icon101.ico -DOUTFILE=${WC_WINDOWS_INSTALLER} ${wc_nsi}
  WORKING_DIRECTORY ${wc_release_dir}
  DEPENDS windcourier wc_http_windows ${wc_pack_files} ${wc_nsi} ${wc_readme} ${wc_sample_ini}
  COMMENT "Windows release: zip and installer"
  VERBATIM)
add_custom_target(windows_release ALL DEPENDS ${WC_WINDOWS_ZIP} ${WC_WINDOWS_INSTALLER})
