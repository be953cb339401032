# Locates the libraries installed by scripts/install-deps.sh, each once, as a target the layers
# link by name:
#   qov::libav       libavcodec, libavutil, libswscale and libswresample (FFmpeg's libraries)
#   qov::ffi         libffi, for late-bound calls
#   qov::pugixml     pugixml, the XML document object's parser
#   qov::icu         ICU's common library, for the language lookup
#   xvidcore_static  xvidcore's static archive (its colour kernels)
#   qov::libyuv      libyuv, for the writer's picture conversions and the benchmarks
# and GTest::gtest, benchmark::benchmark and Threads::Threads from their own packages.
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# qov_pkg_target(<name> <module>...): the pkg-config modules as the imported target qov::<name>.
function(qov_pkg_target name)
  string(TOUPPER "QOV_PKG_${name}" prefix)
  pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(qov::${name} ALIAS PkgConfig::${prefix})
endfunction()

qov_pkg_target(libav libavcodec libavutil libswscale libswresample)
qov_pkg_target(ffi libffi)
qov_pkg_target(pugixml pugixml)
qov_pkg_target(icu icu-uc)

# xvidcore is linked statically: its colour-space kernels are exported from the
# static archive only, and the archive is position-independent.
find_library(XVIDCORE_STATIC NAMES libxvidcore.a REQUIRED)
find_path(XVIDCORE_INCLUDE_DIR NAMES xvid.h REQUIRED)
add_library(xvidcore_static STATIC IMPORTED)
set_target_properties(xvidcore_static PROPERTIES
  IMPORTED_LOCATION "${XVIDCORE_STATIC}"
  INTERFACE_INCLUDE_DIRECTORIES "${XVIDCORE_INCLUDE_DIR}")

find_library(LIBYUV_LIBRARY NAMES yuv REQUIRED)
find_path(LIBYUV_INCLUDE_DIR NAMES libyuv.h REQUIRED)
add_library(qov::libyuv UNKNOWN IMPORTED)
set_target_properties(qov::libyuv PROPERTIES
  IMPORTED_LOCATION "${LIBYUV_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${LIBYUV_INCLUDE_DIR}")

if(QOV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
