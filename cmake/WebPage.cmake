# quenstrel_add_web_page(target TITLE title [ICON file] [PRERUN javascript]):
# the browser build of target as a page of its own: target.html beside
# target.js and target.wasm in the build folder. PRERUN runs before main,
# for test programs that take their settings from the page's address.
function(quenstrel_add_web_page target)
  cmake_parse_arguments(PAGE "" "TITLE;ICON;PRERUN" "" ${ARGN})
  get_property(library GLOBAL PROPERTY QUENSTREL_WEB_PAGE_LIBRARY)
  get_property(template GLOBAL PROPERTY QUENSTREL_WEB_PAGE_TEMPLATE)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    LINK_DEPENDS ${library})
  set(QUENSTREL_PAGE_TITLE ${PAGE_TITLE})
  set(QUENSTREL_PAGE_SCRIPT ${target}.js)
  set(QUENSTREL_PAGE_WASM ${target}.wasm)
  set(QUENSTREL_PAGE_PRERUN "${PAGE_PRERUN}")
  if(PAGE_ICON)
    set(icon_name ${target}.ico)
    configure_file(${PAGE_ICON} ${PROJECT_BINARY_DIR}/${icon_name} COPYONLY)
    set(QUENSTREL_PAGE_ICON ${icon_name})
  else()
    set(QUENSTREL_PAGE_ICON "data:,")
  endif()
  configure_file(${template} ${PROJECT_BINARY_DIR}/${target}.html @ONLY)
endfunction()
