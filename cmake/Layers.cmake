# The layout every layer follows: what other layers may include in the layer's include/ folder,
# its sources and internal headers beside it.
#
# qov_layer(<target> [INTERNAL <dependency>...]) gives <target>, a library built from the
# calling folder, include/ as a PUBLIC include directory (when the layer has one) and the folder
# itself as a PRIVATE one. With INTERNAL it also makes <target>_internal, an interface target
# for the layer's own tests, benchmarks and fuzzers: the folder, <target>, and the dependencies
# the internal headers include.
function(qov_layer target)
  cmake_parse_arguments(ARG "" "" "INTERNAL" ${ARGN})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  if(DEFINED ARG_INTERNAL OR "INTERNAL" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
    add_library(${target}_internal INTERFACE)
    target_include_directories(${target}_internal INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target}_internal INTERFACE ${target} ${ARG_INTERNAL})
  endif()
endfunction()
