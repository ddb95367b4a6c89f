# The Debian package (scripts/package): the install rules under /usr, with the
# shared libraries' packages found by dpkg-shlibdeps and the Qt plugin that
# draws on X11 and Wayland, which the Qt libraries only recommend.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvan)
set(CPACK_PACKAGE_VENDOR "The Quorvan developers")
set(CPACK_PACKAGE_CONTACT "The Quorvan developers <quorvan@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Game of Life simulator on a board without edges")
set(CPACK_PACKAGE_DESCRIPTION
  "Quorvan simulates Conway's Game of Life: draw live cells (fishes) with the
mouse or open RLE, plaintext, Life 1.05/1.06 and other pattern files, then run
the simulation on an unbounded board, zoom and scroll the view.
quorvan-cli advances patterns without a window.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvan.example.org")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
