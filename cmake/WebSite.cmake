# Makes a folder of the browser build's files a site that works offline:
#   cmake -DSITE=folder -DPAGE_TEMPLATE=file -DWORKER_TEMPLATE=file -P WebSite.cmake
# The site's version is a hash of its files (all but index.html and the
# worker, which are made here) and of the two templates. index.html names
# the program's .js and .wasm with the version in their address, so a page
# of a new build never takes an old build's files from the offline copy;
# service-worker.js lists every file to store under the version.
foreach(variable SITE PAGE_TEMPLATE WORKER_TEMPLATE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "WebSite.cmake needs -D${variable}=...")
  endif()
endforeach()
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names index.html service-worker.js)
list(SORT names)
set(digest "")
foreach(template ${PAGE_TEMPLATE} ${WORKER_TEMPLATE})
  file(SHA256 ${template} hash)
  string(APPEND digest "${hash}\n")
endforeach()
foreach(name ${names})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND digest "${name} ${hash}\n")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING ${version} 0 16 QUENSTREL_SITE_VERSION)

set(QUENSTREL_SITE_FILES "'index.html'")
foreach(name ${names})
  if(name MATCHES "\\.(js|wasm)$")
    set(name "${name}?v=${QUENSTREL_SITE_VERSION}")
  endif()
  string(APPEND QUENSTREL_SITE_FILES ", '${name}'")
endforeach()
configure_file(${PAGE_TEMPLATE} ${SITE}/index.html @ONLY)
configure_file(${WORKER_TEMPLATE} ${SITE}/service-worker.js @ONLY)
message(STATUS "Site version ${QUENSTREL_SITE_VERSION}")
