# Installs the program as a desktop program: the executable, its menu entry,
# its icon in the hicolor theme, its AppStream description and its manual
# page, under any prefix (DESTDIR honoured). packaging/ makes the generated
# files and sets up CPack for a Debian package of the same install.
include(GNUInstallDirs)

# The name the desktop knows the program by: the menu entry's and the
# AppStream component's id, and the icon's name.
set(QUENSTREL_APP_ID org.quenstrel.Quenstrel)
# Made at build time (packaging/CMakeLists.txt).
set(QUENSTREL_ICON_SIZES 16 32)
set(QUENSTREL_ICON_DIR ${PROJECT_BINARY_DIR}/packaging/icons)
set(QUENSTREL_MANUAL_PAGE ${PROJECT_BINARY_DIR}/packaging/Quenstrel.1.gz)
set(QUENSTREL_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_subdirectory(packaging)

install(TARGETS Quenstrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The screen-reader bridge, which the program loads where a bus can be
# reached; it links ATK, its AT-SPI bridge and GLib, so dpkg-shlibdeps
# finds them there and the package depends on them.
if(TARGET quenstrel_atk)
  install(TARGETS quenstrel_atk LIBRARY DESTINATION ${QUENSTREL_ATK_MODULE_DIR})
endif()
# The window systems' backends, one module each; the program loads the one
# it opens. They link X11's and Wayland's libraries (the program links
# neither), so dpkg-shlibdeps finds those there.
if(TARGET quenstrel_backend_x11)
  install(TARGETS quenstrel_backend_x11 quenstrel_backend_wayland LIBRARY DESTINATION ${QUENSTREL_BACKEND_MODULE_DIR})
endif()
install(FILES packaging/${QUENSTREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${QUENSTREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS QUENSTREL_ICON_SIZES)
  install(FILES ${QUENSTREL_ICON_DIR}/${size}x${size}/${QUENSTREL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${QUENSTREL_MANUAL_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian keeps these under the package's name.
install(FILES packaging/copyright ${QUENSTREL_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quenstrel)

include(packaging/Package.cmake)
