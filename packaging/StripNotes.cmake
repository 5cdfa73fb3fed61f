# Run by CPack on the staged files, after CPACK_STRIP_FILES's plain strip:
# also drops the compiler's .comment and the .note section from the program
# and its modules (backends, accessibility), as Debian's own packaging
# (dh_strip) does.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB_RECURSE programs "${staged}/bin/*" "${staged}/lib/*.so")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_QUENSTREL_OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not drop the notes from ${program}")
  endif()
endforeach()
