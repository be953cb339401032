#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang (build/fuzz), seeds a corpus with small
# ffmpeg-made ASF files and one with small XML documents (build/fuzz/corpus and
# build/fuzz/corpus-xml, made afresh), and runs the ASF parser target, the Windows Media reader
# target, the XML document target and the profile list target for FUZZ_SECONDS seconds each
# (default 15). Fails when a fuzzer finds a crash, a leak or a hang.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-15}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQOV_FUZZ=ON -DQOV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target asf_fuzz wmf_reader_fuzz xml_fuzz profile_list_fuzz -j "$(nproc)"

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

# XML seeds: a profile list file in its saved form and small documents of each node kind.
xml_corpus="$build/corpus-xml"
rm -rf "$xml_corpus"
mkdir -p "$xml_corpus"
printf '<PRX>\r\n<profile version="589824" storageformat="1" name="n" description="">\r\r\n<streamconfig inputname="Audio" bitrate="64040"><wmmediatype><waveformatex nChannels="2" nSamplesPerSec="44100"/></wmmediatype></streamconfig></profile>\r\n</PRX>' \
  >"$xml_corpus/profile_list.prx"
printf '<?xml version="1.0"?><a x="1 &amp; 2" y="&#233;"><!--c--><![CDATA[<r>]]><?pi d?><b/>text</a>' >"$xml_corpus/kinds.xml"

# Each target grows a corpus of its own from its seeds.
for target in asf_fuzz wmf_reader_fuzz xml_fuzz profile_list_fuzz; do
  seeds="$corpus"
  case "$target" in xml_fuzz | profile_list_fuzz) seeds="$xml_corpus" ;; esac
  rm -rf "$build/corpus-$target"
  cp -r "$seeds" "$build/corpus-$target"
  echo "== fuzzing $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$build/corpus-$target"
done
