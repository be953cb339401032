#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice (an optimised
# build and a sanitized build; both must pass), the reader's threaded tests under ThreadSanitizer,
# then runs the fuzz targets for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
for config in release sanitize; do
  echo "== $config"
  "$root/scripts/build.sh" "$config"
  ctest --test-dir "$root/build/$config" --output-on-failure -j "$(nproc)"
done
echo "== tsan (the reader's decode worker)"
cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOV_TSAN=ON -DQOV_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build/tsan" -j "$(nproc)" --target wmf_decode_ahead_test wmf_picture_bands_test wmf_video_test wmf_seek_test
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build/tsan" --output-on-failure -j "$(nproc)" \
  -R '^(WmfDecodeAhead|WmfPictureBands|Fixtures/WmfVideoVsFfmpeg|WmfSeek)'
"$root/scripts/fuzz.sh"
