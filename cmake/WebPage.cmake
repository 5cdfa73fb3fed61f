# quenstrel_add_web_page(target TITLE title [ICON file] [FORM file]
#                        [PRERUN javascript] [SITE folder]):
# the browser build of target as a page of its own: target.html beside
# target.js and target.wasm in the build folder. FORM is the main form's
# description: the page shows where it will stand while the program loads,
# and takes the form's colour for an installed app. PRERUN runs before
# main, for test programs that take their settings from the page's address.
# SITE makes, after the link, a folder of the build folder that is the
# whole site to publish: index.html, the program, its icon (with ICON, also
# as 192 and 512 pixel PNGs), a web app manifest and a service worker that
# keeps the site for offline use (cmake/WebSite.cmake versions it).
set(QUENSTREL_WEB_SITE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WebSite.cmake)

# The top-level object's place and colour in a window description: Left,
# Top, Width, Height and Color as CSS. The frame's classic colours stand
# for the system colours a form may name.
function(quenstrel_form_look form prefix)
  set(left 0)
  set(top 0)
  set(width 320)
  set(height 240)
  set(color "#d4d0c8")
  file(STRINGS ${form} lines LIMIT_COUNT 40)
  foreach(line ${lines})
    if(line MATCHES "^  (Left|Top|Width|Height) = (-?[0-9]+)$")
      string(TOLOWER ${CMAKE_MATCH_1} property)
      set(${property} ${CMAKE_MATCH_2})
    elseif(line MATCHES "^  Color = \\$00([0-9A-Fa-f][0-9A-Fa-f])([0-9A-Fa-f][0-9A-Fa-f])([0-9A-Fa-f][0-9A-Fa-f])$")
      set(color "#${CMAKE_MATCH_3}${CMAKE_MATCH_2}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  Color = clWindow$")
      set(color "#ffffff")
    elseif(line MATCHES "^  object ")
      break()
    endif()
  endforeach()
  foreach(property left top width height color)
    set(${prefix}_${property} ${${property}} PARENT_SCOPE)
  endforeach()
endfunction()

function(quenstrel_add_web_page target)
  cmake_parse_arguments(PAGE "" "TITLE;ICON;FORM;PRERUN;SITE" "" ${ARGN})
  get_property(library GLOBAL PROPERTY QUENSTREL_WEB_PAGE_LIBRARY)
  get_property(template GLOBAL PROPERTY QUENSTREL_WEB_PAGE_TEMPLATE)
  get_filename_component(web_folder ${template} DIRECTORY)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    LINK_DEPENDS "${library}")
  set(QUENSTREL_PAGE_TITLE ${PAGE_TITLE})
  # The loader is written into the page: it costs no request of its own.
  file(READ ${web_folder}/PageLoader.js QUENSTREL_PAGE_LOADER)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_folder}/PageLoader.js)
  set(QUENSTREL_PAGE_SCRIPT ${target}.js)
  set(QUENSTREL_PAGE_WASM ${target}.wasm)
  set(QUENSTREL_PAGE_PRERUN "${PAGE_PRERUN}")
  set(QUENSTREL_PAGE_HEAD "")
  set(QUENSTREL_PAGE_WORKER "")
  set(form_left 0)
  set(form_top 0)
  set(form_width 320)
  set(form_height 240)
  set(form_color "#d4d0c8")
  if(PAGE_FORM)
    quenstrel_form_look(${PAGE_FORM} form)
  endif()
  set(QUENSTREL_PAGE_FORM_LEFT ${form_left})
  set(QUENSTREL_PAGE_FORM_TOP ${form_top})
  set(QUENSTREL_PAGE_FORM_WIDTH ${form_width})
  set(QUENSTREL_PAGE_FORM_HEIGHT ${form_height})
  if(PAGE_ICON)
    set(icon_name ${target}.ico)
    configure_file(${PAGE_ICON} ${PROJECT_BINARY_DIR}/${icon_name} COPYONLY)
    set(QUENSTREL_PAGE_ICON ${icon_name})
  else()
    set(QUENSTREL_PAGE_ICON "data:,")
  endif()
  configure_file(${template} ${PROJECT_BINARY_DIR}/${target}.html @ONLY)
  if(NOT PAGE_SITE)
    return()
  endif()

  # The site's page: the program's files named with the site's version,
  # which WebSite.cmake fills in, the manifest and the worker.
  set(site ${PROJECT_BINARY_DIR}/${PAGE_SITE})
  set(QUENSTREL_SITE_VERSION "@QUENSTREL_SITE_VERSION@")
  set(QUENSTREL_PAGE_SCRIPT "${target}.js?v=@QUENSTREL_SITE_VERSION@")
  set(QUENSTREL_PAGE_WASM "${target}.wasm?v=@QUENSTREL_SITE_VERSION@")
  set(QUENSTREL_PAGE_WORKER service-worker.js)
  # The installed app's window: the form's colour behind it, the caption's
  # in its title bar.
  set(QUENSTREL_PAGE_BACKGROUND ${form_color})
  set(QUENSTREL_PAGE_THEME "#0a246a")
  set(QUENSTREL_PAGE_HEAD
    "<link rel=\"manifest\" href=\"${target}.webmanifest\">\n<meta name=\"theme-color\" content=\"${QUENSTREL_PAGE_THEME}\">")
  set(site_files ${PROJECT_BINARY_DIR}/${target}.js ${PROJECT_BINARY_DIR}/${target}.wasm
                 ${PROJECT_BINARY_DIR}/${target}.webmanifest)
  set(make_icons)
  if(PAGE_ICON)
    list(APPEND site_files ${PROJECT_BINARY_DIR}/${icon_name})
    set(QUENSTREL_PAGE_ICON_192 ${target}-192.png)
    set(QUENSTREL_PAGE_ICON_512 ${target}-512.png)
    set(QUENSTREL_PAGE_HEAD "${QUENSTREL_PAGE_HEAD}\n<link rel=\"apple-touch-icon\" href=\"${target}-192.png\">")
    foreach(size 192 512)
      list(APPEND make_icons COMMAND icon_png ${PAGE_ICON} ${size} ${site}/${target}-${size}.png)
    endforeach()
  endif()
  configure_file(${template} ${PROJECT_BINARY_DIR}/${target}.site.html.in @ONLY)
  configure_file(${web_folder}/Manifest.webmanifest.in ${PROJECT_BINARY_DIR}/${target}.webmanifest @ONLY)
  configure_file(${web_folder}/ServiceWorker.js.in ${PROJECT_BINARY_DIR}/${target}.service-worker.js.in COPYONLY)
  add_custom_command(OUTPUT ${site}/index.html
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${site}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${site_files} ${site}
    ${make_icons}
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DPAGE_TEMPLATE=${PROJECT_BINARY_DIR}/${target}.site.html.in
            -DWORKER_TEMPLATE=${PROJECT_BINARY_DIR}/${target}.service-worker.js.in -P ${QUENSTREL_WEB_SITE_SCRIPT}
    DEPENDS ${target} ${site_files} ${PAGE_ICON} ${QUENSTREL_WEB_SITE_SCRIPT}
            ${PROJECT_BINARY_DIR}/${target}.site.html.in ${PROJECT_BINARY_DIR}/${target}.service-worker.js.in
    COMMENT "Making the site of ${target} in ${PAGE_SITE}/"
    VERBATIM)
  add_custom_target(${target}_site ALL DEPENDS ${site}/index.html)
endfunction()
