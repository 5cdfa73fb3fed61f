# Run by CPack on the staged files, after CPACK_STRIP_FILES's plain strip:
# also drops the compiler's .comment and the .note section from the program,
# as Debian's own packaging (dh_strip) does.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
  execute_process(
    COMMAND "${CPACK_QUENSTREL_OBJCOPY}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not drop the notes from ${program}")
  endif()
endforeach()
