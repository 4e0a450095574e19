# morvantile_embed_files(OUTPUT FUNCTION FILE...): generates OUTPUT, a C++ unit that gives the
# bytes of the files by file name through std::string_view FUNCTION(std::string_view name),
# again whenever a file changes.
function(morvantile_embed_files output function)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DFILES=${ARGN}" "-DFUNCTION=${function}"
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/cmake/EmbedFiles.cmake
    COMMENT "Embedding the files of ${function}"
    VERBATIM)
endfunction()
