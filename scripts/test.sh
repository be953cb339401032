#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice (an optimised
# build and a sanitized build; both must pass), then runs the fuzz targets for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
for config in release sanitize; do
  echo "== $config"
  "$root/scripts/build.sh" "$config"
  ctest --test-dir "$root/build/$config" --output-on-failure -j "$(nproc)"
done
"$root/scripts/fuzz.sh"
