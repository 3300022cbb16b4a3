# What a system install holds beyond the programs, and the Debian package.
#
#   cmake --build build --target ilo-player ilo-cli ilo-devserver ilo-package-files
#   (cd build && cpack -G DEB)       # -> build/ilo-player_<version>_amd64.deb
#
# Installing and packaging build nothing themselves: the package needs the
# three programs and the generated files only, and a tree with the tests and
# benchmarks configured would otherwise build all of them first.
#
# The package's Depends come from the linked libraries through
# dpkg-shlibdeps; what the player opens at run time and no linker sees is
# named here: libmpv (opened once the splash is on screen, so that the
# process starts without it) and, in ILO_PACKAGE_EXTRA_DEPENDS, Qt's platform
# plugins.

set(ILO_APP_ID "org.iloplayer.IloPlayer" CACHE STRING "AppStream component id")
set(ILO_HOMEPAGE "https://ilo-player.invalid/" CACHE STRING "The project's home page")
# Where assets/screenshots/ of this repository is published (ends with /).
set(ILO_SCREENSHOT_BASE_URL "https://ilo-player.invalid/screenshots/" CACHE STRING
    "Address of the published assets/screenshots/ folder")
set(ILO_PACKAGE_MAINTAINER "The Ilo Player developers <ilo-player@ilo-player.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(ILO_PACKAGE_EXTRA_DEPENDS "qt6-qpa-plugins" CACHE STRING
    "Run-time dependencies dpkg-shlibdeps cannot see (comma separated)")

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ILO_GEN_DIR ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${ILO_GEN_DIR})

# AppStream metadata: the screenshots point at the published repository.
configure_file(${CMAKE_SOURCE_DIR}/assets/ilo-player.metainfo.xml.in
               ${ILO_GEN_DIR}/${ILO_APP_ID}.metainfo.xml @ONLY)
install(FILES ${ILO_GEN_DIR}/${ILO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages and the Debian changelog are installed compressed, without a
# time stamp in the gzip header (the package stays reproducible).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(ILO_GZ_FILES)
foreach(page ilo-player ilo-cli ilo-devserver)
  set(source ${CMAKE_SOURCE_DIR}/assets/man/${page}.1)
  set(target ${ILO_GEN_DIR}/${page}.1.gz)
  add_custom_command(OUTPUT ${target}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  list(APPEND ILO_GZ_FILES ${target})
  install(FILES ${target} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${ILO_GEN_DIR}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${ILO_GEN_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
list(APPEND ILO_GZ_FILES ${ILO_GEN_DIR}/changelog.gz)
add_custom_target(ilo-package-files ALL DEPENDS ${ILO_GZ_FILES})

install(FILES assets/completion/ilo-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${ILO_GEN_DIR}/changelog.gz packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ilo-player)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ilo-player)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Ilo Player developers")
set(CPACK_PACKAGE_CONTACT "${ILO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ILO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ILO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libmpv2, ${ILO_PACKAGE_EXTRA_DEPENDS}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the synopsis; the rest, each line indented by one space
# in the control file, the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "desktop IPTV player for Xtream Codes panels and M3U playlists
Ilo Player plays what the user's own television service provider offers:
live TV with its programme guide and catch-up, and movies and series with
posters, seasons, episodes, favourites and resume, from Xtream Codes
panels and M3U playlists. It is built on Qt 6 and libmpv.
.
The package also holds ilo-cli, the player's core without a window for
support and scripting, and ilo-devserver, the portal that keeps devices
and their playlists, with a demo panel and media.")
include(CPack)
