// Helpers of the Mpeg2VideoDecoder tests: an elementary stream split into samples of one
// picture each (the headers before a picture go with it), ffmpeg's raw yuv420p decoding read
// back, and the decoder's picture arrays checked and unpacked.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qovcom/oleauto.h"
#include "qovwmv/mpeg2_decoder.h"

namespace mpeg2_test {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The samples of a stream: a new one starts at each sequence header, group header or picture
// start code that follows a picture start code.
inline std::vector<Bytes> SplitPictures(const Bytes& stream) {
  std::vector<Bytes> samples;
  size_t start = 0;
  bool picture = false;
  for (size_t i = 0; i + 3 < stream.size(); ++i) {
    if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
    const uint8_t code = stream[i + 3];
    if ((code == 0x00 || code == 0xB3 || code == 0xB8) && picture) {
      samples.emplace_back(stream.begin() + start, stream.begin() + i);
      start = i;
      picture = false;
    }
    if (code == 0x00) picture = true;
  }
  samples.emplace_back(stream.begin() + start, stream.end());
  return samples;
}

// The frames of a raw yuv420p file of that size.
inline std::vector<Bytes> ReadYuvFrames(const std::string& path, int width, int height) {
  const Bytes all = ReadFile(path);
  const size_t frame = static_cast<size_t>(width) * height * 3 / 2;
  std::vector<Bytes> frames;
  for (size_t at = 0; at + frame <= all.size(); at += frame) frames.emplace_back(all.begin() + at, all.begin() + at + frame);
  return frames;
}

inline SAFEARRAY* NewByteArray(const Bytes& bytes) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array && !bytes.empty()) std::memcpy(array->pvData, bytes.data(), bytes.size());
  return array;
}

// One decoded picture: its I420 bytes, size and type.
struct Picture {
  Bytes i420;
  int width = 0;
  int height = 0;
  LONG type = 0;
};

// Checks the picture array ({2, width, height} bytes, planes in its first three quarters, the
// rest zero), unpacks it and destroys it.
inline void Unpack(SAFEARRAY* array, Picture* picture) {
  ASSERT_EQ(SafeArrayGetDim(array), 3u);
  ASSERT_EQ(SafeArrayGetElemsize(array), 1u);
  LONG upper[3] = {};
  for (UINT dim = 1; dim <= 3; ++dim) ASSERT_EQ(SafeArrayGetUBound(array, dim, &upper[dim - 1]), S_OK);
  EXPECT_EQ(upper[0], 1);
  picture->width = upper[1] + 1;
  picture->height = upper[2] + 1;
  const size_t used = static_cast<size_t>(picture->width) * picture->height * 3 / 2;
  const size_t total = static_cast<size_t>(picture->width) * picture->height * 2;
  const uint8_t* bytes = static_cast<const uint8_t*>(array->pvData);
  picture->i420.assign(bytes, bytes + used);
  bool restZero = true;
  for (size_t i = used; i < total; ++i) restZero = restZero && bytes[i] == 0;
  EXPECT_TRUE(restZero);
  SafeArrayDestroy(array);
}

// One Decode call (sample null: a null input). True when a picture came; its type is read.
inline bool Decode(IMpeg2VideoDecoder* decoder, const Bytes* sample, Picture* picture) {
  SAFEARRAY* input = sample ? NewByteArray(*sample) : nullptr;
  SAFEARRAY* output = reinterpret_cast<SAFEARRAY*>(1);
  const HRESULT hr = decoder->Decode(sample ? &input : nullptr, &output);
  SafeArrayDestroy(input);
  EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << std::hex << hr;
  EXPECT_EQ(hr == S_OK, output != nullptr);
  if (hr != S_OK || !output) return false;
  Unpack(output, picture);
  EXPECT_EQ(decoder->GetPictureType(&picture->type), S_OK);
  return true;
}

// Every picture of the samples, one sample per call, then null inputs until none comes.
inline std::vector<Picture> DecodeAll(IMpeg2VideoDecoder* decoder, const std::vector<Bytes>& samples) {
  std::vector<Picture> pictures;
  Picture picture;
  for (const Bytes& sample : samples)
    if (Decode(decoder, &sample, &picture)) pictures.push_back(picture);
  // Bounded, so that a decoder that never ends its drain fails instead of hanging.
  for (int extra = 0; extra < 10000 && Decode(decoder, nullptr, &picture); ++extra)
    pictures.push_back(picture);
  return pictures;
}

}  // namespace mpeg2_test
