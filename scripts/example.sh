#!/usr/bin/env bash
# Installs what is missing, builds, and runs the example: a synthetic picture is
# converted through the frame converter and written as PPM files under build/example/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release
mkdir -p "$root/build/example"
"$root/build/release/examples/convert_picture" "$root/build/example"
