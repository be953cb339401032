#!/usr/bin/env bash
# Installs what is missing, builds, and runs the example: a few seconds of a moving picture
# with a tone written into build/example/roundtrip.wmv with a system profile, read back picture
# for picture, one picture saved as build/example/picture.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release
rm -rf "$root/build/example"
mkdir -p "$root/build/example"
"$root/build/release/examples/wmv_roundtrip" "$root/build/example"
