// Helpers of the AudioConverter tests: wave-format headers and input blocks as the media file
// engine builds them, output blocks checked and unpacked, streams fed in uneven pieces, files
// read back, and the signal-to-noise ratio of a converted stream against a reference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "qovcom/oleauto.h"
#include "qovwmv/audio_converter.h"

namespace audio_test {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}
inline void PutU32(Bytes* out, uint32_t value) {
  PutU16(out, value);
  PutU16(out, value >> 16);
}

// A WAVEFORMATEX with its extension bytes (cbSize = extension's size unless given).
inline Bytes WaveHeader(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign,
                        const Bytes& extension = {}, int cbSize = -1) {
  Bytes header;
  PutU16(&header, tag);
  PutU16(&header, channels);
  PutU32(&header, rate);
  PutU32(&header, rate * blockAlign);
  PutU16(&header, blockAlign);
  PutU16(&header, bits);
  PutU16(&header, cbSize < 0 ? static_cast<uint32_t>(extension.size()) : static_cast<uint32_t>(cbSize));
  header.insert(header.end(), extension.begin(), extension.end());
  return header;
}

// Integer PCM (8-bit unsigned, else signed) of the given container bits.
inline Bytes PcmHeader(uint16_t channels, uint32_t rate, uint16_t bits) {
  return WaveHeader(kWaveFormatPcm, channels, rate, bits, static_cast<uint16_t>(channels * bits / 8));
}

// The headers the Windows Media runtime gives MPEG audio: MPEG1WAVEFORMAT (22 extension bytes)
// for layers I and II, MPEGLAYER3WAVEFORMAT (12) for layer III.
inline Bytes MpegHeader(bool layer3, uint16_t channels, uint32_t rate, uint32_t bitrate) {
  Bytes extension;
  if (layer3) {
    PutU16(&extension, 1);     // wID: MPEG
    PutU32(&extension, 2);     // fdwFlags: padding off
    PutU16(&extension, 418);   // nBlockSize
    PutU16(&extension, 1);     // nFramesPerBlock
    PutU16(&extension, 1393);  // nCodecDelay
    return WaveHeader(kWaveFormatMpegLayer3, channels, rate, 0, 1, extension);
  }
  PutU16(&extension, 2);  // fwHeadLayer: layer II
  PutU32(&extension, bitrate);
  PutU16(&extension, channels == 1 ? 8 : 1);  // fwHeadMode
  for (int i = 0; i < 3; ++i) PutU16(&extension, 0);
  PutU32(&extension, 0);
  PutU32(&extension, 0);
  return WaveHeader(kWaveFormatMpeg, channels, rate, 0, 1, extension);
}

// A new byte vector holding the bytes; the caller destroys it.
inline SAFEARRAY* NewByteArray(const Bytes& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array && !bytes.empty()) std::memcpy(array->pvData, bytes.data(), bytes.size());
  return array;
}

// What one Convert or Flush call gave.
struct Converted {
  HRESULT hr = E_FAIL;
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;
};

// Checks an output block's header (PCM, 16 bits, cbSize 0, consistent sizes) and unpacks it;
// destroys the block.
inline void Unpack(SAFEARRAY* block, Converted* out) {
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(SafeArrayGetDim(block), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(block), 1u);
  const size_t size = block->rgsabound[0].cElements;
  ASSERT_GE(size, 18u);
  const uint8_t* bytes = static_cast<const uint8_t*>(block->pvData);
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8)); };
  auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
  EXPECT_EQ(u16(0), 1u);
  out->channels = static_cast<int>(u16(2));
  out->rate = static_cast<int>(u32(4));
  EXPECT_EQ(u32(8), static_cast<uint32_t>(out->rate * out->channels * 2));
  EXPECT_EQ(u16(12), static_cast<uint32_t>(out->channels * 2));
  EXPECT_EQ(u16(14), 16u);
  EXPECT_EQ(u16(16), 0u);
  EXPECT_EQ((size - 18) % (2 * std::max(out->channels, 1)), 0u) << "a partial sample frame";
  out->samples.resize((size - 18) / 2);
  if (!out->samples.empty()) std::memcpy(out->samples.data(), bytes + 18, out->samples.size() * 2);
  SafeArrayDestroy(block);
}

// One Convert call on header + data.
inline Converted Convert(IAudioConverter* converter, const Bytes& header, const uint8_t* data, size_t size) {
  Bytes block = header;
  block.insert(block.end(), data, data + size);
  SAFEARRAY* input = NewByteArray(block);
  SAFEARRAY* output = reinterpret_cast<SAFEARRAY*>(1);
  Converted result;
  result.hr = converter->Convert(input, &output);
  SafeArrayDestroy(input);
  if (SUCCEEDED(result.hr))
    Unpack(output, &result);
  else
    EXPECT_EQ(output, nullptr);
  return result;
}

inline Converted Flush(IAudioConverter* converter) {
  SAFEARRAY* output = nullptr;
  Converted result;
  result.hr = converter->Flush(&output);
  if (SUCCEEDED(result.hr)) Unpack(output, &result);
  return result;
}

// Sizes of the pieces a stream is cut into: uneven, between low and high bytes, from a seed.
inline std::vector<size_t> PieceSizes(size_t total, size_t low, size_t high, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<size_t> size(low, high);
  std::vector<size_t> sizes;
  for (size_t done = 0; done < total;) {
    const size_t piece = std::min(size(random), total - done);
    sizes.push_back(piece);
    done += piece;
  }
  return sizes;
}

// The stream's outputs.
struct FedStream {
  std::vector<int16_t> joined;      // every output's samples, in order
  std::vector<size_t> frameCounts;  // sample frames of each output
  int rate = 0;
  int channels = 0;
};

// Feeds data in pieces of the given sizes, each behind the header, and joins the outputs;
// Flush's output is added at the end when flush is set.
inline FedStream Feed(IAudioConverter* converter, const Bytes& header, const Bytes& data,
                      const std::vector<size_t>& sizes, bool flush) {
  FedStream fed;
  size_t offset = 0;
  for (size_t piece : sizes) {
    Converted out = Convert(converter, header, data.data() + offset, piece);
    offset += piece;
    EXPECT_EQ(out.hr, S_OK);
    if (FAILED(out.hr)) return fed;
    fed.rate = out.rate;
    fed.channels = out.channels;
    fed.frameCounts.push_back(out.samples.size() / std::max(out.channels, 1));
    fed.joined.insert(fed.joined.end(), out.samples.begin(), out.samples.end());
  }
  if (flush) {
    Converted tail = Flush(converter);
    EXPECT_EQ(tail.hr, S_OK);
    fed.joined.insert(fed.joined.end(), tail.samples.begin(), tail.samples.end());
  }
  return fed;
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::vector<int16_t> ReadS16(const std::string& path) {
  const Bytes bytes = ReadFile(path);
  std::vector<int16_t> samples(bytes.size() / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Signal-to-noise ratio in dB of test against reference over their common length (infinite
// for identical signals).
inline double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& test) {
  const size_t n = std::min(reference.size(), test.size());
  double signal = 0;
  double noise = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = reference[i];
    const double d = r - test[i];
    signal += r * r;
    noise += d * d;
  }
  return noise == 0 ? INFINITY : 10 * std::log10(signal / noise);
}

}  // namespace audio_test
