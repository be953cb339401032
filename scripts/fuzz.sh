#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang (build/fuzz), seeds a corpus with small
# ffmpeg-made ASF files (build/fuzz/corpus, made afresh), and runs the ASF parser target, the
# Windows Media reader target and the writer target for FUZZ_SECONDS seconds each (default 20).
# Fails when a fuzzer finds a crash, a leak or a hang.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-20}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQOV_FUZZ=ON -DQOV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target asf_fuzz wmf_reader_fuzz writer_fuzz -j "$(nproc)"

corpus="$build/corpus"
artifacts="$build/artifacts"
rm -rf "$corpus"
mkdir -p "$corpus" "$artifacts"
ff=(ffmpeg -nostdin -hide_banner -loglevel error -y)
video=(-f lavfi -i "testsrc=size=64x48:rate=25")
audio=(-f lavfi -i "sine=frequency=440:sample_rate=8000")
"${ff[@]}" "${video[@]}" "${audio[@]}" -t 0.4 -c:v wmv2 -c:a wmav2 "$corpus/wmv2_wmav2.wmv"
"${ff[@]}" "${video[@]}" "${audio[@]}" -t 0.4 -c:v wmv1 -c:a wmav1 -metadata title=t \
  -metadata:s:a:0 language=eng "$corpus/wmv1_wmav1_metadata.wmv"
"${ff[@]}" "${video[@]}" -t 0.4 -c:v mpeg2video -bf 2 "$corpus/mpeg2.wmv"
"${ff[@]}" "${audio[@]}" -t 0.4 -c:a pcm_s16le "$corpus/pcm.wma"
"${ff[@]}" "${audio[@]}" -t 0.4 -c:a mp2 "$corpus/mp2.wma"
"${ff[@]}" "${video[@]}" "${audio[@]}" -t 0.4 -c:v wmv2 -c:a wmav2 -f asf pipe:1 | cat >"$corpus/pipe.wmv"
"${ff[@]}" "${video[@]}" -t 0.4 -c:v wmv2 -packet_size 500 "$corpus/small_packets.wmv"

# Each target grows a corpus of its own from the same seeds.
for target in asf_fuzz wmf_reader_fuzz; do
  rm -rf "$build/corpus-$target"
  cp -r "$corpus" "$build/corpus-$target"
  echo "== fuzzing $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$build/corpus-$target"
done

# The writer's input is a script of samples, not a file: it starts from an empty corpus.
rm -rf "$build/corpus-writer_fuzz"
mkdir -p "$build/corpus-writer_fuzz"
echo "== fuzzing writer_fuzz for ${seconds}s"
"$build/fuzz/writer_fuzz" -max_total_time="$seconds" -max_len=1024 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$build/corpus-writer_fuzz"
