# The Wayland backend (toolkit/backend/wayland): libwayland-client with
# the xdg-shell and xdg-decoration protocols' client code, made from
# wayland-protocols' XML by wayland-scanner; libwayland-cursor for the
# pointer's image from the cursor theme; xkbcommon for the keyboard;
# FreeType and fontconfig for text. libdecor's header only: the backend
# loads the library at run time, where the compositor draws no decorations.
pkg_check_modules(WAYLAND_BACKEND REQUIRED IMPORTED_TARGET wayland-client wayland-cursor xkbcommon freetype2 fontconfig)
pkg_check_modules(LIBDECOR REQUIRED libdecor-0)
pkg_get_variable(wayland_protocols_dir wayland-protocols pkgdatadir)
pkg_get_variable(wayland_scanner wayland-scanner wayland_scanner)
if(NOT wayland_protocols_dir OR NOT wayland_scanner)
  message(FATAL_ERROR "wayland-protocols or wayland-scanner not found: run scripts/install-deps.sh linux")
endif()

set(wayland_protocol_dir ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
set(wayland_protocol_sources)
foreach(protocol stable/xdg-shell/xdg-shell unstable/xdg-decoration/xdg-decoration-unstable-v1)
  get_filename_component(name ${protocol} NAME)
  set(xml ${wayland_protocols_dir}/${protocol}.xml)
  add_custom_command(
    OUTPUT ${wayland_protocol_dir}/${name}-client-protocol.h ${wayland_protocol_dir}/${name}-protocol.c
    COMMAND ${CMAKE_COMMAND} -E make_directory ${wayland_protocol_dir}
    COMMAND ${wayland_scanner} client-header ${xml} ${wayland_protocol_dir}/${name}-client-protocol.h
    COMMAND ${wayland_scanner} private-code ${xml} ${wayland_protocol_dir}/${name}-protocol.c
    DEPENDS ${xml} VERBATIM)
  list(APPEND wayland_protocol_sources ${wayland_protocol_dir}/${name}-client-protocol.h
       ${wayland_protocol_dir}/${name}-protocol.c)
endforeach()

enable_language(C)
# The protocols' client code, for the backend and for bench/'s raw client.
add_library(wayland_client_protocols OBJECT ${wayland_protocol_sources})
target_include_directories(wayland_client_protocols PUBLIC ${wayland_protocol_dir})
target_link_libraries(wayland_client_protocols PUBLIC PkgConfig::WAYLAND_BACKEND)

file(GLOB wayland_backend_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/backend/wayland/*.cpp)
add_library(toolkit_backend_wayland OBJECT ${wayland_backend_sources})
target_include_directories(toolkit_backend_wayland PRIVATE backend/wayland backend/linux backend/atk ${wayland_protocol_dir}
  # Window-system neutral helpers the browser backend also draws with:
  # the layer's line rule and cutting child windows out of a rectangle.
  backend/web)
# Linked into the Wayland module (toolkit/CMakeLists.txt) with the
# accessibility bridge's program side (backend/atk).
target_link_libraries(toolkit_backend_wayland PUBLIC toolkit_core_headers toolkit_accessibility_host
                      PkgConfig::WAYLAND_BACKEND)
target_include_directories(toolkit_backend_wayland SYSTEM PRIVATE ${LIBDECOR_INCLUDE_DIRS})
