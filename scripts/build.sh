#!/usr/bin/env bash
# build.sh CONFIG: configures and builds one of the two trees.
#   release  optimised build (build/release)
#   sanitize AddressSanitizer + UndefinedBehaviorSanitizer (build/sanitize)
# Both treat compiler warnings as errors (QOV_WERROR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
config=${1:-release}
jobs=$(nproc)
case "$config" in
  release)  cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQOV_WERROR=ON >/dev/null ;;
  sanitize) cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
              -DQOV_SANITIZE=ON -DQOV_BUILD_BENCH=OFF -DQOV_WERROR=ON >/dev/null ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
cmake --build "$root/build/$config" -j "$jobs"
