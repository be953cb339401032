// Feeding a writer whose profile came from elsewhere: each input's own media type (pictures of
// its size and frame duration, PCM of its rate and channels) decides what is written, for a set
// time, in the order of the samples' times as a client interleaves them.
#pragma once

#include <algorithm>
#include <climits>
#include <vector>

#include "wmf_profile_support.h"
#include "wmf_writer_support.h"

namespace writer_test {

// What one input takes, read from GetInputProps.
struct InputFormat {
  bool video = false;
  int32_t width = 0, height = 0;
  int64_t frameDuration = 0;  // 100-ns units
  uint32_t rate = 0;
  uint16_t channels = 0;
};

inline std::vector<InputFormat> InputFormats(IWMWriter* writer) {
  DWORD count = 0;
  EXPECT_EQ(writer->GetInputCount(&count), S_OK);
  std::vector<InputFormat> inputs;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IWMInputMediaProps> props;
    EXPECT_EQ(writer->GetInputProps(i, props.ReleaseAndGetAddressOf()), S_OK);
    if (!props) return {};
    // Input properties are media properties too.
    const std::vector<uint8_t> block = profile_test::MediaTypeOf(props.Get());
    if (block.size() < sizeof(WM_MEDIA_TYPE)) return {};
    const auto* type = reinterpret_cast<const WM_MEDIA_TYPE*>(block.data());
    InputFormat input;
    if (type->majortype == WMMEDIATYPE_Video && type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
      const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
      EXPECT_EQ(type->subtype, WMMEDIASUBTYPE_RGB24);
      input.video = true;
      input.width = info->bmiHeader.biWidth;
      input.height = info->bmiHeader.biHeight;
      input.frameDuration = info->AvgTimePerFrame;
    } else if (type->majortype == WMMEDIATYPE_Audio && type->cbFormat >= sizeof(WAVEFORMATEX)) {
      const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
      EXPECT_EQ(wave->wBitsPerSample, 16);
      input.rate = wave->nSamplesPerSec;
      input.channels = wave->nChannels;
    } else {
      ADD_FAILURE() << "input " << i << " takes neither pictures nor sound";
      return {};
    }
    inputs.push_back(input);
  }
  return inputs;
}

// Writes `seconds` of smooth moving pictures and tones to every input, then ends the file.
// Returns the samples (pictures, blocks of 1/20 s) written to each input.
inline std::vector<int> WriteFromInputTypes(IWMWriter* writer, const std::vector<InputFormat>& inputs, double seconds) {
  const auto end = static_cast<int64_t>(seconds * 1e7);
  std::vector<int> written(inputs.size(), 0);
  std::vector<size_t> soundFrames(inputs.size(), 0);
  const auto nextTime = [&](size_t i) -> int64_t {
    const InputFormat& in = inputs[i];
    const int64_t time = in.video ? written[i] * in.frameDuration : static_cast<int64_t>(soundFrames[i] * 10'000'000 / in.rate);
    return time < end ? time : INT64_MAX;
  };
  for (;;) {
    size_t next = 0;
    for (size_t i = 1; i < inputs.size(); ++i)
      if (nextTime(i) < nextTime(next)) next = i;
    const int64_t time = nextTime(next);
    if (time == INT64_MAX) break;
    const InputFormat& in = inputs[next];
    std::vector<uint8_t> bytes;
    if (in.video) {
      bytes = SmoothPicture(in.width, in.height, written[next]);
    } else {
      bytes = Tone(in.rate, in.channels, in.rate / 20, soundFrames[next]);
      soundFrames[next] += in.rate / 20;
    }
    EXPECT_EQ(Write(writer, static_cast<DWORD>(next), time, bytes), S_OK) << "input " << next << " at " << time;
    ++written[next];
  }
  EXPECT_EQ(writer->EndWriting(), S_OK);
  return written;
}

}  // namespace writer_test
