# embed_assets(TARGET target FILES symbol=file ...): compiles each file into
# the target as a byte array named assets::symbol.
function(embed_assets)
  cmake_parse_arguments(ARG "" "TARGET" "FILES" ${ARGN})
  foreach(entry IN LISTS ARG_FILES)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 symbol)
    list(GET pair 1 file)
    set(input ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    set(output ${PROJECT_BINARY_DIR}/generated/assets/${symbol}.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DSYMBOL=${symbol}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
      COMMENT "Embedding ${file}"
      VERBATIM)
    target_sources(${ARG_TARGET} PRIVATE ${output})
  endforeach()
endfunction()
