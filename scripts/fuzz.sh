#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang (build/fuzz), seeds a corpus with small
# ffmpeg-made ASF files, one with small XML documents and one with profile documents (made afresh
# under build/fuzz), and runs each target for FUZZ_SECONDS seconds (default 15): the ASF parser,
# the Windows Media reader, the XML document object, the profile list walk, the profile
# documents of the profile manager and the writer (driven by a script of samples, from an empty
# corpus). Fails when a fuzzer finds a crash, a leak or a hang.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds=${FUZZ_SECONDS:-15}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQOV_FUZZ=ON -DQOV_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target asf_fuzz wmf_reader_fuzz xml_fuzz profile_list_fuzz profile_fuzz writer_fuzz -j "$(nproc)"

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

# Profile documents: one with an audio and a video stream, one audio-only in another writer's
# form.
profile_corpus="$build/corpus-profile"
rm -rf "$profile_corpus"
mkdir -p "$profile_corpus"
cat >"$profile_corpus/two_streams.prx" <<'XML'
<profile version="589824" storageformat="1" name="Two" description="d">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream" inputname="Audio409" bitrate="64000" bufferwindow="3000" reliabletransport="0" decodercomplexity="" rfc1766langid="en-us">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1" btemporalcompression="0" lsamplesize="371">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="44100" nAvgBytesPerSec="7989" nBlockAlign="371" wBitsPerSample="16" codecdata="00000000010000000000" />
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" streamname="Video Stream" inputname="Video409" bitrate="300000" bufferwindow="3000" reliabletransport="0" decodercomplexity="" rfc1766langid="en-us" vbrenabled="1" vbrquality="80">
    <videomediaprops maxkeyframespacing="80000000" quality="75" />
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="300000" dwbiterrorrate="0" avgtimeperframe="333667">
        <rcsource left="0" top="0" right="320" bottom="240" />
        <rctarget left="0" top="0" right="320" bottom="240" />
        <bitmapinfoheader biwidth="320" biheight="240" biplanes="1" bibitcount="24" bicompression="WMV2" bisizeimage="0" bixpelspermeter="0" biypelspermeter="0" biclrused="0" biclrimportant="0" />
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>
XML
cat >"$profile_corpus/pcm_other_form.prx" <<'XML'
<?xml version="1.0"?><PROFILE VERSION="0x80000" NAME="pcm"><STREAMCONFIG STREAMNUMBER="1" MAJORTYPE="73647561-0000-0010-8000-00aa00389b71"><WMMEDIATYPE SUBTYPE="{00000001-0000-0010-8000-00AA00389B71}"><WAVEFORMATEX WFORMATTAG="1" NCHANNELS="1" NSAMPLESPERSEC="8000" NAVGBYTESPERSEC="8000" NBLOCKALIGN="1" WBITSPERSAMPLE="8"/></WMMEDIATYPE></STREAMCONFIG></PROFILE>
XML
# Each target grows a corpus of its own from its seeds.
for target in asf_fuzz wmf_reader_fuzz xml_fuzz profile_list_fuzz profile_fuzz writer_fuzz; do
  seeds="$corpus"
  case "$target" in
    xml_fuzz | profile_list_fuzz) seeds="$xml_corpus" ;;
    profile_fuzz) seeds="$profile_corpus" ;;
    writer_fuzz) seeds="" ;;
  esac
  rm -rf "$build/corpus-$target"
  if [ -n "$seeds" ]; then cp -r "$seeds" "$build/corpus-$target"; else mkdir -p "$build/corpus-$target"; fi
  echo "== fuzzing $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$build/corpus-$target"
done
