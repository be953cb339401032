#include "audio_read.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "error_table.h"
#include "read_arithmetic.h"
#include "wmf_results.h"

namespace qovwmv {

namespace {

using qovcom::SafeArrayOwner;

// The most 16-bit samples one array can hold (its data stays below 4 GiB).
constexpr int64_t kMaxArraySamples = INT32_MAX;

// Elements of a one-dimensional array; 0 for null.
int64_t ElementCount(const SAFEARRAY* array) {
  return array && array->cDims >= 1 ? static_cast<int64_t>(array->rgsabound[0].cElements) : 0;
}

SafeArrayOwner NewSampleArray(int64_t samples) {
  if (samples < 0 || samples > kMaxArraySamples) return SafeArrayOwner();
  return SafeArrayOwner(SafeArrayCreateVector(VT_I2, 0, static_cast<ULONG>(samples)));
}

// Zero samples to put in front of a block that starts `gapMs` after the current audio time:
// the gap in bytes of the array format (channels × rate × 2 bytes a second), rounded down to
// whole sample frames of the file (fileFrameBytes) and of the array (so that the channels of the
// block stay in place when the two layouts differ). -1 when the count does not fit 64 bits.
int64_t SilenceSamples(int64_t gapMs, int64_t channels, int64_t sampleRate, int64_t fileFrameBytes) {
  if (gapMs <= 0 || fileFrameBytes <= 0 || channels <= 0) return 0;
  int64_t bytes = 0;
  if (__builtin_mul_overflow(gapMs, channels, &bytes) || __builtin_mul_overflow(bytes, sampleRate, &bytes) ||
      __builtin_mul_overflow(bytes, int64_t{2}, &bytes))
    return -1;
  bytes /= 1000;
  bytes = bytes / fileFrameBytes * fileFrameBytes;
  bytes = bytes / (2 * channels) * (2 * channels);
  return bytes <= 0 ? 0 : bytes / 2;
}

// The 16-bit samples behind the wave-format header of a converter output (null input: an
// empty array); empty when the array cannot be made.
SafeArrayOwner StripWaveHeader(const SAFEARRAY* converted) {
  if (!converted || !converted->pvData) return NewSampleArray(0);
  const int64_t bytes = ElementCount(converted) * static_cast<int64_t>(converted->cbElements);
  const auto* data = static_cast<const uint8_t*>(converted->pvData);
  int64_t headerBytes = sizeof(WAVEFORMATEX);
  if (bytes >= headerBytes) {
    WAVEFORMATEX header;
    std::memcpy(&header, data, sizeof header);
    headerBytes += header.cbSize;
  }
  const int64_t dataBytes = bytes - headerBytes;
  if (dataBytes < 1) return NewSampleArray(0);
  // An odd last byte is no whole sample and is dropped.
  SafeArrayOwner samples = NewSampleArray(dataBytes / 2);
  if (samples && dataBytes >= 2)
    std::memcpy(samples.Get()->pvData, data + headerBytes, static_cast<size_t>(dataBytes / 2 * 2));
  return samples;
}

}  // namespace

bool InterleavedFrames(const InterleavedRequest& request, int32_t* frames) {
  const int32_t groupPictures = request.groupPictures;
  const double fileSampleRate = request.fileSampleRate;
  const int64_t previous = std::max<int64_t>(int64_t{request.arrayFrameIndex} - 1, 0);
  const int64_t groupStart = previous / groupPictures * groupPictures;
  const int64_t nextSample =
      int64_t{MulDiv(request.audioSamplePos, static_cast<int>(static_cast<uint32_t>(fileSampleRate)),
                     request.arraySampleRate)} +
      1;
  const double pictureSeconds = 1.0 / request.arrayFrameRate;
  const double audioSeconds = static_cast<double>(nextSample) / fileSampleRate;
  // The least group count >= 1 whose end lies past the audio position; none exists for a rate
  // that is not positive and finite.
  if (!(pictureSeconds > 0.0) || !std::isfinite(pictureSeconds) || !std::isfinite(audioSeconds)) return false;
  auto past = [&](int64_t groups) {
    return static_cast<double>(groupStart + groups * groupPictures) * pictureSeconds > audioSeconds;
  };
  const double estimate = std::floor((audioSeconds / pictureSeconds - static_cast<double>(groupStart)) / groupPictures);
  if (!(estimate < 1e12)) return false;
  int64_t groups = std::max<int64_t>(1, static_cast<int64_t>(estimate));
  while (!past(groups)) ++groups;
  while (groups > 1 && past(groups - 1)) --groups;
  const int64_t groupEnd = groupStart + groups * groupPictures;

  const int32_t arrayPictures = TruncToInt32(request.fileFrameCount / request.fileFrameRate * request.arrayFrameRate);
  int32_t count;
  if (groupEnd < arrayPictures) {
    count = TruncToInt32(static_cast<double>(groupEnd) * fileSampleRate * pictureSeconds - request.audioSamplePos);
    if (count <= 0) count = TruncToInt32(fileSampleRate * groupPictures * pictureSeconds);
  } else {
    const int64_t wholeGroups = int64_t{arrayPictures} / groupPictures * groupPictures;
    count = TruncToInt32(static_cast<double>(wholeGroups) * fileSampleRate * pictureSeconds - request.audioSamplePos);
    if (count <= 0) return false;
  }
  *frames = count;
  return true;
}

SafeArrayOwner AudioRead::ConverterInput(const uint8_t* payload, size_t length) const {
  const MediaTypeCopy& type = file_.audioMediaType;
  const uint8_t* typeFormat = type.FormatBlock(sizeof(WAVEFORMATEX));
  WAVEFORMATEX header = file_.sourceWaveFormat;
  const uint32_t extensionAvailable = typeFormat ? type->cbFormat - static_cast<uint32_t>(sizeof(WAVEFORMATEX)) : 0;
  header.cbSize = static_cast<WORD>(std::min<uint32_t>(header.cbSize, extensionAvailable));

  const uint64_t inputBytes = sizeof(WAVEFORMATEX) + uint64_t{header.cbSize} + length;
  if (inputBytes > UINT32_MAX) return SafeArrayOwner();
  SafeArrayOwner input(SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(inputBytes)));
  if (!input) return input;
  auto* bytes = static_cast<uint8_t*>(input.Get()->pvData);
  std::memcpy(bytes, &header, sizeof header);
  if (header.cbSize) std::memcpy(bytes + sizeof header, typeFormat + sizeof(WAVEFORMATEX), header.cbSize);
  if (length) std::memcpy(bytes + sizeof header + header.cbSize, payload, length);
  return input;
}

HRESULT AudioRead::ReadBlock(IWMSyncReader* reader, IAudioConverter& converter, bool reading, AudioBlock* block) {
  *block = AudioBlock{};
  if (pendingBlock_.silenceFrames > 0 || pendingBlock_.samples) {
    *block = std::move(pendingBlock_);
    pendingBlock_ = AudioBlock{};
    return S_OK;
  }
  // No samples: "nothing read", with `result`.
  auto empty = [&](HRESULT result) {
    block->samples = NewSampleArray(0);
    return block->samples || FAILED(result) ? result : ReportError(ErrorCode::kMemory);
  };
  if (!reading || !file_.fileHasAudio) return empty(S_OK);
  if (!reader || !file_.audioMediaType) return ReportError(ErrorCode::kUnexpected);
  for (;;) {
    bool trimmedAway = false;
    const HRESULT hr = ReadSample(reader, converter, block, &trimmedAway);
    if (FAILED(hr) || !trimmedAway) return hr;
  }
}

HRESULT AudioRead::ReadSample(IWMSyncReader* reader, IAudioConverter& converter, AudioBlock* block,
                              bool* trimmedAway) {
  *block = AudioBlock{};
  auto empty = [&](HRESULT result) {
    block->samples = NewSampleArray(0);
    return block->samples || FAILED(result) ? result : ReportError(ErrorCode::kMemory);
  };

  ComPtr<INSSBuffer> sample;
  QWORD time = 0, duration = 0;
  for (;;) {
    DWORD flags = 0, output = 0;
    WORD stream = 0;
    lastResult_ = reader->GetNextSample(file_.audioStreamNumber, sample.ReleaseAndGetAddressOf(), &time, &duration,
                                        &flags, &output, &stream);
    if (lastResult_ == NS_E_NO_MORE_SAMPLES) return empty(S_OK);
    if (FAILED(lastResult_) || !sample) return ReportError(ErrorCode::kAudioUnsupported);
    if (!file_.fileSeekable && stream != file_.audioStreamNumber) continue;
    break;
  }

  int64_t silenceSamples = 0;
  const uint64_t currentTime = static_cast<uint64_t>(std::max(position_.audioTimeMs, 0)) * RuntimeClock::kUnitsPerMs;
  if (position_.audioAfterSeek && time < currentTime) {
    // The block holds the seek's time: the frames before it are not delivered.
    trimFrames_ = static_cast<int64_t>(static_cast<double>(currentTime - time) * arrays_.audioFrequency /
                                       RuntimeClock::kUnitsPerSecond);
  }
  if (position_.audioAfterSeek && time != 0) {
    // A first sample after the end of the file is no audio of it.
    if (file_.audioDurationMs > 0 && RuntimeClock::ToMs(time) > static_cast<uint64_t>(file_.audioDurationMs))
      return ReportError(ErrorCode::kFileFormat);
    const int64_t gapMs = static_cast<int64_t>(RuntimeClock::ToMs(time)) - position_.audioTimeMs;
    const uint8_t* typeFormat = file_.audioMediaType.FormatBlock(sizeof(WAVEFORMATEX));
    WAVEFORMATEX wave = file_.sourceWaveFormat;
    if (typeFormat) std::memcpy(&wave, typeFormat, sizeof wave);
    const int64_t fileFrameBytes = int64_t{wave.nChannels} * wave.wBitsPerSample / 8;
    silenceSamples = SilenceSamples(gapMs, arrays_.channelCode, arrays_.audioFrequency, fileFrameBytes);
  }
  position_.audioAfterSeek = false;
  if (silenceSamples < 0) return empty(ReportError(ErrorCode::kMemory));

  BYTE* bytes = nullptr;
  DWORD length = 0;
  lastResult_ = sample->GetBufferAndLength(&bytes, &length);
  if (FAILED(lastResult_)) return lastResult_;
  SafeArrayOwner input = ConverterInput(bytes, length);
  if (!input) return empty(ReportError(ErrorCode::kMemory));
  sample.Reset();

  SafeArrayOwner converted;
  lastResult_ = converter.Convert(input.Get(), converted.Out());
  input.Reset();
  if (FAILED(lastResult_)) return empty(ReportError(ErrorCode::kAudioUnsupported));
  block->samples = StripWaveHeader(converted.Get());
  if (!block->samples) return empty(ReportError(ErrorCode::kMemory));
  block->silenceFrames = silenceSamples / arrays_.channelCode;
  if (trimFrames_ > 0) return TrimFront(block, trimmedAway);
  return S_OK;
}

HRESULT AudioRead::TrimFront(AudioBlock* block, bool* trimmedAway) {
  const int64_t channels = arrays_.channelCode;
  const int64_t frames = ElementCount(block->samples.Get()) / channels;
  const int64_t dropped = std::min(trimFrames_, frames);
  trimFrames_ -= dropped;
  if (dropped == frames) {
    // Nothing of this block is delivered: the next one is read.
    *trimmedAway = true;
    return S_OK;
  }
  SafeArrayOwner rest = NewSampleArray((frames - dropped) * channels);
  if (!rest) return ReportError(ErrorCode::kMemory);
  std::memcpy(rest.Get()->pvData, static_cast<const int16_t*>(block->samples.Get()->pvData) + dropped * channels,
              static_cast<size_t>((frames - dropped) * channels) * sizeof(int16_t));
  block->samples = std::move(rest);
  return S_OK;
}

HRESULT AudioRead::ReadSingleBlock(IWMSyncReader* reader, IAudioConverter& converter, bool reading,
                                   SafeArrayOwner* out, int64_t* delivered) {
  const int64_t channels = arrays_.channelCode;
  AudioBlock block;
  const HRESULT hr = ReadBlock(reader, converter, reading, &block);
  if (FAILED(hr)) {
    *out = std::move(block.samples);
    return hr;
  }
  const int64_t sampleCount = ElementCount(block.samples.Get());
  if (block.silenceFrames == 0) {
    *out = std::move(block.samples);
    *delivered = sampleCount / channels;
    return S_OK;
  }
  // A second of silence at most: the rest waits, with the samples, for the next block.
  const int64_t maxSilence = std::max<int64_t>(arrays_.audioFrequency, 1);
  if (block.silenceFrames > maxSilence) {
    *out = NewSampleArray(maxSilence * channels);
    if (!*out) return ReportError(ErrorCode::kMemory);
    block.silenceFrames -= maxSilence;
    pendingBlock_ = std::move(block);
    *delivered = maxSilence;
    return S_OK;
  }
  // The new array is zero-filled: the silence is already in place.
  *out = NewSampleArray(block.silenceFrames * channels + sampleCount);
  if (!*out) return ReportError(ErrorCode::kMemory);
  if (sampleCount)
    std::memcpy(static_cast<int16_t*>(out->Get()->pvData) + block.silenceFrames * channels, block.samples.Get()->pvData,
                static_cast<size_t>(sampleCount) * sizeof(int16_t));
  *delivered = (block.silenceFrames * channels + sampleCount) / channels;
  return S_OK;
}

HRESULT AudioRead::ReadFrames(IWMSyncReader* reader, IAudioConverter& converter, bool reading, int64_t wanted,
                              SafeArrayOwner* out, int64_t* delivered) {
  const int64_t channels = arrays_.channelCode;
  if (wanted * channels > kMaxArraySamples) return ReportError(ErrorCode::kMemory);
  // Zero-filled: silence is written by leaving frames alone.
  *out = NewSampleArray(wanted * channels);
  if (!*out) return ReportError(ErrorCode::kMemory);
  auto* target = static_cast<int16_t*>(out->Get()->pvData);
  int64_t filled = 0;

  // Takes up to `wanted - filled` frames: `silence` zero frames, then `frames` frames of
  // `source`; the counts left.
  auto take = [&](int64_t& silence, const int16_t*& source, int64_t& frames) {
    const int64_t zeros = std::min(silence, wanted - filled);
    silence -= zeros;
    filled += zeros;
    const int64_t copied = std::min(frames, wanted - filled);
    if (copied > 0) std::memcpy(target + filled * channels, source, static_cast<size_t>(copied * channels) * sizeof(int16_t));
    source += copied * channels;
    frames -= copied;
    filled += copied;
  };

  // What the leftover really holds at the current frame size: a change of the channel count
  // since it was kept must not make the copy read past it.
  if (leftover_.length > 0) {
    const size_t keptSamples = leftover_.samples.size() - std::min(leftover_.offset, leftover_.samples.size());
    int64_t silence = leftover_.silenceFrames;
    int64_t frames = std::min<int64_t>(leftover_.length - silence, static_cast<int64_t>(keptSamples) / channels);
    const int16_t* source = leftover_.samples.data() + leftover_.offset;
    take(silence, source, frames);
    leftover_.silenceFrames = silence;
    leftover_.offset = static_cast<size_t>(source - leftover_.samples.data());
    leftover_.length = silence + std::max<int64_t>(frames, 0);
    if (leftover_.length <= 0) leftover_ = AudioLeftover{};
  }

  while (filled < wanted) {
    AudioBlock block;
    const HRESULT hr = ReadBlock(reader, converter, reading, &block);
    lastResult_ = hr;
    if (FAILED(hr)) return hr;
    int64_t blockFrames = ElementCount(block.samples.Get()) / channels;
    if (blockFrames == 0 && block.silenceFrames == 0) {
      // The audio has ended: the array holds what there was.
      const SAFEARRAYBOUND shorter = {static_cast<ULONG>(filled * channels), 0};
      if (FAILED(SafeArrayRedim(out->Get(), &shorter))) {
        out->Reset();
        return ReportError(ErrorCode::kMemory);
      }
      break;
    }
    const int16_t* source = blockFrames ? static_cast<const int16_t*>(block.samples.Get()->pvData) : nullptr;
    take(block.silenceFrames, source, blockFrames);
    if (block.silenceFrames > 0 || blockFrames > 0) {
      // The rest of the block waits for the next read.
      AudioLeftover rest;
      rest.silenceFrames = block.silenceFrames;
      if (blockFrames > 0) {
        rest.samples = qovcom::HeapBlock<int16_t>::Allocate(static_cast<size_t>(blockFrames * channels));
        if (!rest.samples) return ReportError(ErrorCode::kMemory);
        std::memcpy(rest.samples.data(), source, static_cast<size_t>(blockFrames * channels) * sizeof(int16_t));
      }
      rest.length = rest.silenceFrames + blockFrames;
      leftover_ = std::move(rest);
    }
  }
  *delivered = filled;
  return S_OK;
}

HRESULT AudioRead::Read(IWMSyncReader* reader, IAudioConverter& converter, bool reading, int32_t frames,
                        SafeArrayOwner* out) {
  int64_t delivered = 0;
  // One converted block as it comes; the leftover of chunked reads waits for the next one.
  const HRESULT hr = frames == 0 ? ReadSingleBlock(reader, converter, reading, out, &delivered)
                                 : ReadFrames(reader, converter, reading, frames, out, &delivered);
  if (frames == 0) lastResult_ = hr;
  if (FAILED(hr)) return hr;
  position_.audioSamplePos =
      static_cast<int32_t>(static_cast<uint32_t>(position_.audioSamplePos) + static_cast<uint32_t>(delivered));
  position_.audioTimeMs = TruncToInt32(position_.audioSamplePos * 1000.0 / arrays_.audioFrequency);
  return S_OK;
}

}  // namespace qovwmv
