// Audio reading: ReadAudio, SkipAudio and the block read below them.
//
// ReadAudioBlock takes one sample of the audio reader, hands it with the stream's wave format to
// the AudioConverter and keeps the 16-bit PCM behind the header of the result; after opening and
// after each seek it puts silence in front, up to the sample's start. ReadAudio cuts that stream
// into arrays of the requested number of sample frames and keeps the excess (audioLeftover) for
// the next call; a request for 0 frames returns one block as it comes or, with an interleaving
// rate N, the audio up to the end of the next group of N array pictures.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "read_arithmetic.h"
#include "wmf_results.h"
#include "wmvfile.h"

namespace qovwmv {

namespace {

// The most 16-bit samples one array can hold (its data stays below 4 GiB).
constexpr int64_t kMaxArraySamples = INT32_MAX;

// Elements of a one-dimensional array; 0 for null.
int64_t ElementCount(const SAFEARRAY* array) {
  return array && array->cDims >= 1 ? static_cast<int64_t>(array->rgsabound[0].cElements) : 0;
}

// Zero samples to put in front of a block that starts `gapMs` after the current audio time:
// the gap in bytes of the array format (channels × rate × 2 bytes a second), rounded down to
// whole sample frames of the file (fileFrameBytes) and of the array (so that the channels of the
// block stay in place when the two layouts differ). -1 when the count does not fit an array.
int64_t SilenceSamples(int64_t gapMs, int64_t channels, int64_t rate, int64_t fileFrameBytes) {
  if (gapMs <= 0 || fileFrameBytes <= 0 || channels <= 0) return 0;
  int64_t bytes = 0;
  if (__builtin_mul_overflow(gapMs, channels, &bytes) || __builtin_mul_overflow(bytes, rate, &bytes) ||
      __builtin_mul_overflow(bytes, int64_t{2}, &bytes))
    return -1;
  bytes /= 1000;
  bytes = bytes / fileFrameBytes * fileFrameBytes;
  bytes = bytes / (2 * channels) * (2 * channels);
  if (bytes <= 0) return 0;
  return bytes / 2 > kMaxArraySamples ? -1 : bytes / 2;
}

// The frames a request for 0 frames delivers with interleaving rate N > 0: the audio up to the
// end of the group of N array pictures that the audio position falls in (at least one group's
// worth), or up to the end of the last whole group. False when nothing is to be delivered.
bool InterleavedFrames(int32_t arrayIndex, int32_t N, int32_t P, double Fs, int32_t Fo, double A, double F,
                       int32_t frameCount, int32_t* frames) {
  const int64_t previous = std::max<int64_t>(int64_t{arrayIndex} - 1, 0);
  const int64_t groupStart = previous / N * N;
  const int64_t X = int64_t{MulDiv(P, static_cast<int>(static_cast<uint32_t>(Fs)), Fo)} + 1;
  const double invA = 1.0 / A;
  const double audioSeconds = static_cast<double>(X) / Fs;
  // The least k >= 1 whose group end lies past the audio position; none exists for a rate that
  // is not positive and finite.
  if (!(invA > 0.0) || !std::isfinite(invA) || !std::isfinite(audioSeconds)) return false;
  auto past = [&](int64_t k) { return static_cast<double>(groupStart + k * N) * invA > audioSeconds; };
  const double estimate = std::floor((audioSeconds / invA - static_cast<double>(groupStart)) / N);
  if (!(estimate < 1e12)) return false;
  int64_t k = std::max<int64_t>(1, static_cast<int64_t>(estimate));
  while (!past(k)) ++k;
  while (k > 1 && past(k - 1)) --k;
  const int64_t groupEnd = groupStart + k * N;

  const int32_t arrayPictures = TruncToInt32(frameCount / F * A);
  int32_t m;
  if (groupEnd < arrayPictures) {
    m = TruncToInt32(static_cast<double>(groupEnd) * Fs * invA - P);
    if (m <= 0) m = TruncToInt32(Fs * N * invA);
  } else {
    const int64_t wholeGroups = int64_t{arrayPictures} / N * N;
    m = TruncToInt32(static_cast<double>(wholeGroups) * Fs * invA - P);
    if (m <= 0) return false;
  }
  *frames = m;
  return true;
}

}  // namespace

SAFEARRAY* CWMVFile::StripWaveHeader(SAFEARRAY* converted) {
  if (!converted || !converted->pvData) return CreateVectorArray(0, VT_I2);
  const int64_t bytes = ElementCount(converted) * static_cast<int64_t>(converted->cbElements);
  const auto* data = static_cast<const uint8_t*>(converted->pvData);
  const int64_t headerBytes = bytes >= 18 ? 18 + (data[16] | (data[17] << 8)) : 18;
  const int64_t dataBytes = bytes - headerBytes;
  if (dataBytes < 1) return CreateVectorArray(0, VT_I2);
  // An odd last byte is no whole sample and is dropped.
  SAFEARRAY* samples = CreateVectorArray(static_cast<ULONG>(dataBytes / 2), VT_I2);
  if (samples && dataBytes >= 2) std::memcpy(samples->pvData, data + headerBytes, static_cast<size_t>(dataBytes / 2 * 2));
  return samples;
}

HRESULT CWMVFile::ReadAudioBlock(SAFEARRAY** block) {
  *block = nullptr;
  // The empty array that means "nothing read", with `result`.
  auto empty = [&](HRESULT result) {
    *block = CreateVectorArray(0, VT_I2);
    return *block || FAILED(result) ? result : ReportError(2);
  };
  if (state != kFileReading || !fileHasAudio) return empty(S_OK);
  if (!audioReader || !audioConverter || !audioMediaType) return ReportError(40);

  ComPtr<INSSBuffer> sample;
  QWORD time = 0, duration = 0;
  for (;;) {
    DWORD flags = 0, output = 0;
    WORD stream = 0;
    lastResult = audioReader->GetNextSample(audioStreamNumber, sample.ReleaseAndGetAddressOf(), &time, &duration,
                                            &flags, &output, &stream);
    if (lastResult == NS_E_NO_MORE_SAMPLES) return empty(S_OK);
    if (FAILED(lastResult) || !sample) return ReportError(6);
    if (!fileSeekable && stream != audioStreamNumber) continue;
    break;
  }

  // The stream's wave format: the 18 bytes taken at opening, then the extension bytes of the
  // media type's format block (as many of them as the block holds).
  const WM_MEDIA_TYPE& type = *audioMediaType;
  const bool hasWave = type.pbFormat && type.cbFormat >= sizeof(WAVEFORMATEX);
  const WAVEFORMATEX* typeWave = hasWave ? reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat) : nullptr;
  WAVEFORMATEX header = sourceWaveFormat;
  const uint32_t extensionAvailable = hasWave ? type.cbFormat - static_cast<uint32_t>(sizeof(WAVEFORMATEX)) : 0;
  header.cbSize = static_cast<WORD>(std::min<uint32_t>(header.cbSize, extensionAvailable));

  int64_t silence = 0;
  if (audioAfterSeek && time != 0) {
    const int64_t gapMs = static_cast<int64_t>(time / 10000) - audioTimeMs;
    const WAVEFORMATEX& wave = typeWave ? *typeWave : sourceWaveFormat;
    const int64_t fileFrameBytes = int64_t{wave.nChannels} * wave.wBitsPerSample / 8;
    silence = SilenceSamples(gapMs, arrayChannelCode, arrayAudioFrequency, fileFrameBytes);
  }
  audioAfterSeek = false;
  if (silence < 0) return empty(ReportError(2));

  BYTE* bytes = nullptr;
  DWORD length = 0;
  lastResult = sample->GetBufferAndLength(&bytes, &length);
  if (FAILED(lastResult)) return lastResult;

  const uint64_t inputBytes = sizeof(WAVEFORMATEX) + uint64_t{header.cbSize} + length;
  SAFEARRAY* input = inputBytes <= UINT32_MAX ? CreateVectorArray(static_cast<ULONG>(inputBytes), VT_UI1) : nullptr;
  if (!input) return empty(ReportError(2));
  auto* in = static_cast<uint8_t*>(input->pvData);
  std::memcpy(in, &header, sizeof header);
  if (header.cbSize) std::memcpy(in + sizeof header, type.pbFormat + sizeof(WAVEFORMATEX), header.cbSize);
  if (length) std::memcpy(in + sizeof header + header.cbSize, bytes, length);
  sample.Reset();

  SAFEARRAY* converted = nullptr;
  lastResult = audioConverter->Convert(input, &converted);
  SafeArrayDestroy(input);
  if (FAILED(lastResult)) {
    if (converted) SafeArrayDestroy(converted);
    return empty(ReportError(6));
  }
  SAFEARRAY* samples = StripWaveHeader(converted);
  if (converted) SafeArrayDestroy(converted);
  if (!samples) return empty(ReportError(2));
  if (silence == 0) {
    *block = samples;
    return S_OK;
  }

  const int64_t convertedCount = ElementCount(samples);
  SAFEARRAY* joined =
      silence + convertedCount <= kMaxArraySamples ? CreateVectorArray(static_cast<ULONG>(silence + convertedCount), VT_I2)
                                                   : nullptr;
  if (!joined) {
    SafeArrayDestroy(samples);
    return empty(ReportError(2));
  }
  // The new array is zero-filled: the silence is already in place.
  if (convertedCount)
    std::memcpy(static_cast<int16_t*>(joined->pvData) + silence, samples->pvData,
                static_cast<size_t>(convertedCount) * sizeof(int16_t));
  SafeArrayDestroy(samples);
  *block = joined;
  return S_OK;
}

HRESULT CWMVFile::ReadAudio(LONG nSamples, SAFEARRAY** pAudio) {
  return Locked([&]() -> HRESULT {
    if (!pAudio) return ReportError(8);
    *pAudio = nullptr;
    if (nSamples < 0) return ReportError(8);
    if (!fileHasAudio) {
      *pAudio = CreateVectorArray(0, VT_I2);
      return *pAudio ? S_OK : ReportError(2);
    }
    if (!audioConverter) return ReportError(9);
    if (state == kFileReading && !audioReader) return ReportError(40);
    // Frames of the array format; without a channel there is no frame to cut.
    const int64_t K = arrayChannelCode;
    if (K <= 0) return ReportError(6);

    int32_t m = nSamples;
    if (interleavingRate > 0 && m == 0) {
      const double Fs = static_cast<double>(static_cast<uint32_t>(sourceWaveFormat.nSamplesPerSec));
      if (!InterleavedFrames(arrayFrameIndex, interleavingRate, audioSamplePos, Fs, arrayAudioFrequency,
                             arrayFrameRate, sourceFrameRate, videoFrameCount, &m)) {
        *pAudio = CreateVectorArray(0, VT_I2);
        return *pAudio ? S_OK : ReportError(2);
      }
      // A count beyond any array (a rate near 0) cannot be delivered.
      if (m < 0) return ReportError(2);
    }

    int64_t frames = 0;
    if (m == 0) {
      // One converted block as it comes; the leftover of chunked reads waits for the next one.
      SAFEARRAY* block = nullptr;
      const HRESULT hr = ReadAudioBlock(&block);
      lastResult = hr;
      *pAudio = block;
      if (FAILED(hr)) return hr;
      frames = ElementCount(block) / K;
    } else {
      const int64_t wanted = m;
      if (wanted * K > kMaxArraySamples) return ReportError(2);
      SAFEARRAY* out = CreateVectorArray(static_cast<ULONG>(wanted * K), VT_I2);
      if (!out) return ReportError(2);
      auto* dst = static_cast<int16_t*>(out->pvData);
      const size_t frameBytes = static_cast<size_t>(K) * sizeof(int16_t);
      // Frames the leftover block really holds at the current frame size: a change of the
      // channel count since it was kept must not make the copy read past it.
      int64_t L = audioLeftover.samples ? audioLeftover.length : 0;
      if (L > 0) {
        const SIZE_T blockBytes = HeapSize(GetProcessHeap(), 0, audioLeftover.samples);
        if (blockBytes != static_cast<SIZE_T>(-1)) L = std::min<int64_t>(L, static_cast<int64_t>(blockBytes / frameBytes));
      }
      if (wanted <= L) {
        std::memcpy(dst, audioLeftover.samples, static_cast<size_t>(wanted) * frameBytes);
        audioLeftover.length = static_cast<int32_t>(L - wanted);
        if (audioLeftover.length <= 0) {
          FreeAudioLeftover();
        } else {
          std::memmove(audioLeftover.samples, audioLeftover.samples + wanted * K,
                       static_cast<size_t>(audioLeftover.length) * frameBytes);
        }
        frames = wanted;
      } else {
        if (L > 0) std::memcpy(dst, audioLeftover.samples, static_cast<size_t>(L) * frameBytes);
        FreeAudioLeftover();
        int64_t filled = L;
        int64_t remaining = wanted - L;
        while (remaining > 0) {
          SAFEARRAY* block = nullptr;
          const HRESULT hr = ReadAudioBlock(&block);
          lastResult = hr;
          if (FAILED(hr)) {
            if (block) SafeArrayDestroy(block);
            *pAudio = out;
            return hr;
          }
          const int64_t f = ElementCount(block) / K;
          const auto* src = block && block->pvData ? static_cast<const int16_t*>(block->pvData) : nullptr;
          if (f == 0) {
            // The audio has ended: the array holds what there was.
            SafeArrayDestroy(block);
            const SAFEARRAYBOUND shorter = {static_cast<ULONG>(filled * K), 0};
            if (FAILED(SafeArrayRedim(out, &shorter))) {
              SafeArrayDestroy(out);
              return ReportError(2);
            }
            break;
          }
          const int64_t take = std::min(f, remaining);
          std::memcpy(dst + filled * K, src, static_cast<size_t>(take) * frameBytes);
          filled += take;
          remaining -= take;
          if (f > take) {
            const int64_t rest = f - take;
            auto* kept = static_cast<int16_t*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(rest) * frameBytes));
            if (!kept) {
              SafeArrayDestroy(block);
              *pAudio = out;
              return ReportError(2);
            }
            std::memcpy(kept, src + take * K, static_cast<size_t>(rest) * frameBytes);
            audioLeftover.samples = kept;
            audioLeftover.length = static_cast<int32_t>(rest);
          }
          SafeArrayDestroy(block);
        }
        frames = filled;
      }
      *pAudio = out;
    }

    audioSamplePos = static_cast<int32_t>(static_cast<uint32_t>(audioSamplePos) + static_cast<uint32_t>(frames));
    audioTimeMs = TruncToInt32(audioSamplePos * 1000.0 / arrayAudioFrequency);
    return S_OK;
  });
}

HRESULT CWMVFile::SkipAudio(LONG nSamples) {
  return Locked([&]() -> HRESULT {
    if (!fileHasAudio) return S_OK;
    // Reads and throws away `frames` frames, whatever the interleaving rate; the read's result.
    auto discard = [&](LONG frames) {
      const int32_t savedRate = interleavingRate;
      interleavingRate = 0;
      SAFEARRAY* thrown = nullptr;
      lastResult = Self()->ReadAudio(frames, &thrown);
      interleavingRate = savedRate;
      if (thrown) SafeArrayDestroy(thrown);
      return lastResult;
    };
    if (nSamples > 0) return discard(nSamples);
    if (nSamples != -1) return S_OK;

    // Bring the audio level with the video.
    const double Fs = static_cast<double>(static_cast<uint32_t>(sourceWaveFormat.nSamplesPerSec));
    const double F = sourceFrameRate;
    const double A = arrayFrameRate;
    const double audioSeconds = audioSamplePos / Fs;
    const double videoSeconds = arrayFrameIndex / A;
    if (audioSeconds > videoSeconds) {
      // Audio ahead: skip pictures one at a time, never the file's last one.
      while (int64_t{sourceFrameIndex} < int64_t{videoFrameCount} - 1) {
        const int32_t before = sourceFrameIndex;
        Self()->SkipVideo(1);
        if (videoTimeMs > audioTimeMs || sourceFrameIndex == before) break;
      }
    } else if (audioSeconds < videoSeconds) {
      // Audio behind: read up to the video position.
      const bool ratesDiffer = !(F == A);
      const int32_t behind = ratesDiffer && arrayUnits ? TruncToInt32(Fs / A * arrayFrameIndex - audioSamplePos)
                                                       : TruncToInt32(sourceFrameIndex / F * Fs - audioSamplePos);
      if (behind > 0) discard(behind);
    }
    return lastResult;
  });
}

}  // namespace qovwmv
