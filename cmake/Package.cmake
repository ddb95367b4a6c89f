# The Debian package (scripts/package): the install rules under /usr, with the
# shared libraries' packages found by dpkg-shlibdeps and the Qt plugin that
# draws on X11 and Wayland, which the Qt libraries only recommend. Its version
# is the project's with Debian revision 1, and its Debian changelog, made from
# the newest heading of CHANGELOG.md, stands beside the project's own
# (changelog.gz), as lintian expects of a package with a revision.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvan)
set(CPACK_PACKAGE_VENDOR "The Quorvan developers")
# A Debian package must name its maintainer with a mail address; the project
# has none yet, so an address at the reserved example.org domain stands in.
set(CPACK_PACKAGE_CONTACT "The Quorvan developers <quorvan@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Game of Life simulator on a board without edges")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvan simulates Conway's Game of Life: draw live cells (fishes) with the
mouse or open RLE, plaintext, Life 1.05/1.06 and other pattern files, then run
the simulation on an unbounded board, zoom and scroll the view.
quorvan-cli advances patterns without a window.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

include(GNUInstallDirs)
set(QUORVAN_DEBIAN_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
if(QUORVAN_RELEASE_TYPE STREQUAL development)
  set(QUORVAN_DEBIAN_DISTRIBUTION UNRELEASED)
else()
  set(QUORVAN_DEBIAN_DISTRIBUTION unstable)
endif()
# The date as Debian changelogs write it, "Fri, 01 Jan 2027 00:00:00 +0000".
execute_process(COMMAND date -u -R -d ${QUORVAN_RELEASE_DATE}
  OUTPUT_VARIABLE QUORVAN_DEBIAN_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.Debian.in changelog.Debian @ONLY)
add_custom_command(OUTPUT changelog.Debian.gz
  COMMAND gzip -9 -n -c changelog.Debian > changelog.Debian.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian)
add_custom_target(debian_changelog ALL DEPENDS changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvan)
