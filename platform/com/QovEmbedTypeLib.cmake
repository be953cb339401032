# qov_embed_typelib(<target> <description>): carries a type library description in <target>'s
# ELF file as its type-library resource 1 (section ".qovres.typelib.1"), where LoadTypeLib on
# the module's path finds it. The description is checked at build time: a malformed one fails
# the build with the line and the reason.
set(QOV_EMBED_TYPELIB_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_typelib.cmake" CACHE INTERNAL "")

function(qov_embed_typelib target description)
  get_filename_component(input "${description}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_typelib_resource_1.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND qov_typelib_check "${input}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -P "${QOV_EMBED_TYPELIB_SCRIPT}"
    DEPENDS "${input}" "${QOV_EMBED_TYPELIB_SCRIPT}" qov_typelib_check
    COMMENT "Embedding type library ${description} in ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
