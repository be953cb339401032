# qov_add_server_module(<target>
#     NAMESPACE <ns>                 namespace of the embedded script arrays
#     SCRIPTS <name>=<file>...       registration scripts, embedded as const char <ns>::<name>[]
#     TYPELIB <file>                 type library description, embedded as resource 1
#     SOURCES <file>...)             the module's own sources, ThisServerDefinition among them
# makes <target> an in-process server: a shared library exporting exactly DllGetClassObject,
# DllCanUnloadNow, DllRegisterServer and DllUnregisterServer from the kit.
# The description's absolute path is kept in the property QOV_TYPELIB_SOURCE of <target>.
function(qov_add_server_module target)
  cmake_parse_arguments(ARG "" "NAMESPACE;TYPELIB" "SCRIPTS;SOURCES" ${ARGN})
  set(kit_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})

  # Script paths made absolute, relative to the calling directory.
  set(entries)
  set(script_files)
  foreach(entry IN LISTS ARG_SCRIPTS)
    string(FIND "${entry}" "=" split)
    string(SUBSTRING "${entry}" 0 ${split} name)
    math(EXPR path_start "${split} + 1")
    string(SUBSTRING "${entry}" ${path_start} -1 path)
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND entries "${name}=${path}")
    list(APPEND script_files "${path}")
  endforeach()
  set(scripts_source ${CMAKE_CURRENT_BINARY_DIR}/${target}_registration_scripts.cpp)
  add_custom_command(
    OUTPUT ${scripts_source}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${scripts_source} -DNAMESPACE=${ARG_NAMESPACE}
            "-DENTRIES=${entries}" -P ${kit_dir}/embed_text.cmake
    DEPENDS ${script_files} ${kit_dir}/embed_text.cmake
    COMMENT "Embedding the registration scripts of ${target}"
    VERBATIM)

  add_library(${target} SHARED ${ARG_SOURCES} ${kit_dir}/server_exports.cpp ${scripts_source})
  target_link_libraries(${target} PRIVATE qovcom_server)
  # Only the four entry points are exported; every other symbol binds inside the module.
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${kit_dir}/exports.map -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${kit_dir}/exports.map)
  qov_embed_typelib(${target} ${ARG_TYPELIB})
  # Where the description is, for tests that read the module's type library as text.
  get_filename_component(typelib "${ARG_TYPELIB}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES QOV_TYPELIB_SOURCE "${typelib}")
endfunction()
