#!/usr/bin/env bash
# run.sh BUILD_DIR CXX_COMPILER: installs BUILD_DIR into a temporary prefix and builds the client
# read_picture.cpp twice against the installed tree only, once with find_package(qovwmv) and once
# with pkg-config. For each, the installed modules are registered with the installed registrar
# into a fresh registry (QOVCOM_REGISTRY), and the client reads a picture from an ffmpeg-made
# file. QOV_CLIENT_FLAGS, when set, are added to the client's compile and link flags (the
# sanitized build's libraries need the sanitizer runtime in the client too).
set -euo pipefail
build=$1
cxx=$2
flags=${QOV_CLIENT_FLAGS:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/qov_install_client_XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 -t 0.4 \
  -c:v wmv2 "$work/clip.wmv"

# register_and_read CLIENT REGSVR MODULE...: registers the modules into a fresh registry, then
# runs the client on the clip.
register_and_read() {
  local client=$1 regsvr=$2
  shift 2
  export QOVCOM_REGISTRY="$work/registry-$(basename "$client")"
  for module in "$@"; do
    "$regsvr" "$module" >/dev/null
  done
  "$client" "$work/clip.wmv" 64 48
}

echo "== find_package(qovwmv)"
cmake -S "$here" -B "$work/cmake-client" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$work/cmake-client" >/dev/null
mapfile -t paths <"$work/cmake-client/installed_paths.txt"
register_and_read "$work/cmake-client/read_picture" "${paths[@]}"

echo "== pkg-config qovwmv"
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name qovwmv.pc)")
libdir=$(pkg-config --variable=libdir qovwmv)
moduledir=$(pkg-config --variable=moduledir qovwmv)
# shellcheck disable=SC2046,SC2086  # the flags are lists of words
"$cxx" -std=c++20 $flags $(pkg-config --cflags qovwmv) "$here/read_picture.cpp" -o "$work/pkgconfig-client" \
  $(pkg-config --libs qovwmv) -Wl,-rpath,"$libdir"
register_and_read "$work/pkgconfig-client" "$(pkg-config --variable=qovregsvr qovwmv)" \
  "$moduledir/libqovwmvfile.so" "$moduledir/libqovaudioconverter.so" "$moduledir/libqovmpeg2decoder.so"
