# Installing the Linux program like any other (cmake --install into a
# prefix) and its Debian package (cpack -G DEB). The layout is the one the
# program looks for beside itself (src/platform/linux/linux_files.h):
#   bin/windcourier
#   lib/windcourier/http.dll                   the downloader
#   share/windcourier/textures_pack.db, .pl    the pack
#   share/windcourier/notify.wav               the notification sound
#   share/applications/windcourier.desktop
#   share/icons/hicolor/<n>x<n>/apps/windcourier.png
#   share/man/man1/windcourier.1.gz
#   share/doc/windcourier/                     README, copyright, changelog,
#                                              examples/windcourier.ini
if(NOT TARGET windcourier OR WIN32)
  return()
endif()

install(TARGETS windcourier RUNTIME DESTINATION bin)
install(TARGETS wc_http RUNTIME DESTINATION lib/windcourier)
install(FILES ${WC_DIST_DIR}/Data/textures_pack.db ${WC_DIST_DIR}/Data/textures_pack.pl ${WC_DIST_DIR}/Data/notify.wav
        DESTINATION share/windcourier)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windcourier.desktop DESTINATION share/applications)
foreach(size ${WC_THEME_ICON_SIZES})
  install(FILES ${WC_RES_DIR}/icon101-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME windcourier.png)
endforeach()

# The manual page and the changelog, compressed as Debian keeps them.
set(wc_docs_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${wc_docs_dir}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${wc_docs_dir}/windcourier.1.gz ${wc_docs_dir}/changelog.Debian.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/debian/windcourier.1 > ${wc_docs_dir}/windcourier.1.gz
  COMMAND gzip -9nc ${wc_docs_dir}/changelog.Debian > ${wc_docs_dir}/changelog.Debian.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/windcourier.1 ${wc_docs_dir}/changelog.Debian
  VERBATIM)
add_custom_target(wc_package_docs ALL DEPENDS ${wc_docs_dir}/windcourier.1.gz ${wc_docs_dir}/changelog.Debian.gz)
install(FILES ${wc_docs_dir}/windcourier.1.gz DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
              ${wc_docs_dir}/changelog.Debian.gz
        DESTINATION share/doc/windcourier)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/windcourier.sample.ini
        DESTINATION share/doc/windcourier/examples RENAME windcourier.ini)

set(CPACK_PACKAGE_NAME windcourier)
set(CPACK_PACKAGE_VENDOR "The Windcourier developers")
set(CPACK_PACKAGE_CONTACT "The Windcourier developers <windcourier@windcourier.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop companion and mail notifier")
set(CPACK_PACKAGE_DESCRIPTION
    "An animated bird lives on the desktop, perches on the window you work in or on the panel, and shows the unread-mail count above its head when news arrives.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${WC_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
# The shared libraries the programs link come from dpkg-shlibdeps; what is
# loaded at run time without being linked is named here: Qt's X11 platform
# plugin, and the desktop's opener of web pages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
