# Fuzzing support (QOV_FUZZ, clang only). A layer the fuzz targets in fuzz/ exercise calls
# qov_fuzz_instrument on its library, so that libFuzzer is guided by the layer's coverage; with
# QOV_FUZZ off the call does nothing. The fuzz targets themselves link with QOV_FUZZ_FLAGS.
if(QOV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QOV_FUZZ needs clang (configure with CC=clang CXX=clang++, as scripts/fuzz.sh does)")
endif()

set(QOV_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)

function(qov_fuzz_instrument target)
  if(QOV_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  endif()
endfunction()
