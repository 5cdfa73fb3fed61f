# CPack: a Debian package of what cmake/Install.cmake installs.
#   cpack -G DEB --config build/CPackConfig.cmake
# scripts/check-package builds, checks, installs and removes it.
set(CPACK_GENERATOR DEB)
# Write the values below as they are (the description has quotes).
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME quenstrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quenstrel developers")
set(CPACK_PACKAGE_CONTACT "Quenstrel developers <developers@quenstrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw two lines over a picture and drag them sideways")
set(CPACK_PACKAGE_DESCRIPTION
    "Quenstrel shows one window with a picture and a push button, \"Draw Lines\".
The button paints a copy of the picture and two vertical lines over it, a red
one and a blue one. Press on either line and drag it sideways: the red line
always stays left of the blue one.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links decide the dependencies (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, where the compositor draws no title bars (GNOME):
# without it the window has none there, so apt installs it by default.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripNotes.cmake)
set(CPACK_QUENSTREL_OBJCOPY ${CMAKE_OBJCOPY})

include(CPack)
