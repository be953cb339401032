# Locates the libraries installed by scripts/install-deps.sh.
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

# xvidcore is linked statically: its colour-space kernels are exported from the
# static archive only, and the archive is position-independent.
find_library(XVIDCORE_STATIC NAMES libxvidcore.a REQUIRED)
find_path(XVIDCORE_INCLUDE_DIR NAMES xvid.h REQUIRED)
add_library(xvidcore_static STATIC IMPORTED)
set_target_properties(xvidcore_static PROPERTIES
  IMPORTED_LOCATION "${XVIDCORE_STATIC}"
  INTERFACE_INCLUDE_DIRECTORIES "${XVIDCORE_INCLUDE_DIR}")

# libyuv: the writer's picture conversions; the benchmarks' references.
find_library(LIBYUV_LIBRARY NAMES yuv REQUIRED)
find_path(LIBYUV_INCLUDE_DIR NAMES libyuv.h REQUIRED)

if(QOV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(SWSCALE REQUIRED IMPORTED_TARGET libswscale libavutil)
endif()
