# Writes a C++ source that defines NUL-terminated char arrays holding the bytes of text files.
# Run as: cmake -DOUTPUT=file.cpp -DNAMESPACE=ns -DENTRIES="name=path;name=path" -P embed_text.cmake
set(source "// Generated from the registration scripts by embed_text.cmake; do not edit.\n")
string(APPEND source "namespace ${NAMESPACE} {\n")
foreach(entry IN LISTS ENTRIES)
  string(FIND "${entry}" "=" split)
  string(SUBSTRING "${entry}" 0 ${split} name)
  math(EXPR path_start "${split} + 1")
  string(SUBSTRING "${entry}" ${path_start} -1 path)
  file(READ "${path}" bytes HEX)
  # Every byte as a \x escape: each escape ends where the next begins.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${bytes}")
  string(APPEND source "extern const char ${name}[];\n")
  string(APPEND source "const char ${name}[] = \"${bytes}\";\n")
endforeach()
string(APPEND source "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
