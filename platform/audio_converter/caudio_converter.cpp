/*
 * Exposes one AudioConversion through COM methods, taking and returning blocks as byte arrays.
 * Convert and Flush collect samples in a local ConvertedAudio, then wrap them with a wave header
 * in a new array that the caller receives. The conversion state lives on between calls, until
 * Flush, Reset or FinalRelease clears it.
 */
#include "caudio_converter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "qovcom_server/byte_vector.h"

namespace qovaudio {

namespace {

// A new byte array: the output header, then the samples' bytes.
HRESULT MakeOutputBlock(const ConvertedAudio& audio, SAFEARRAY** output) {
  const size_t dataBytes = audio.samples.size() * sizeof(int16_t);
  // The array's length is a ULONG, so header and data together must fit; subtracting on the right
  // keeps the check itself from overflowing.
  if (dataBytes > std::numeric_limits<ULONG>::max() - kWaveHeaderSize) return E_OUTOFMEMORY;
  SAFEARRAY* block = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(kWaveHeaderSize + dataBytes));
  if (!block) return E_OUTOFMEMORY;
  uint8_t* bytes = static_cast<uint8_t*>(block->pvData);
  WriteOutputHeader(bytes, audio.sampleRate, audio.channels);
  // Without samples the result is still a valid block, holding the header alone.
  if (dataBytes > 0) std::memcpy(bytes + kWaveHeaderSize, audio.samples.data(), dataBytes);
  *output = block;
  return S_OK;
}

}  // namespace

void CAudioConverter::FinalRelease() { conversion_.Reset(); }

HRESULT CAudioConverter::Flush(SAFEARRAY** output) {
  if (!output) return E_POINTER;
  *output = nullptr;
  // The output is already null here, so a failing return hands out no array, and an allocation
  // failure becomes an HRESULT instead of an exception crossing the COM boundary.
  try {
    ConvertedAudio audio;
    const HRESULT hr = conversion_.Flush(&audio);
    if (FAILED(hr)) return hr;
    return MakeOutputBlock(audio, output);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CAudioConverter::Reset(LONG /*reason*/) {
  conversion_.Reset();
  return S_OK;
}

HRESULT CAudioConverter::Convert(SAFEARRAY* input, SAFEARRAY** output) {
  if (!output) return E_POINTER;
  *output = nullptr;
  qovcom::ByteVectorView bytes;
  HRESULT hr = bytes.Open(input);
  if (FAILED(hr)) return E_INVALIDARG;
  try {
    ConvertedAudio audio;
    hr = conversion_.Convert(bytes.data(), bytes.size(), &audio);
    if (FAILED(hr)) return hr;
    return MakeOutputBlock(audio, output);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CAudioConverter::GetOutputFormat(LONG* rate, LONG* channels, LONG* bits) {
  // Reports only the fixed format: rate and channels stay 0 while the output follows the stream's
  // first block.
  if (!rate || !channels || !bits) return E_POINTER;
  *rate = conversion_.fixedRate();
  *channels = conversion_.fixedChannels();
  *bits = 16;
  return S_OK;
}

HRESULT CAudioConverter::GetPendingFrames(LONG* frames) {
  if (!frames) return E_POINTER;
  const int64_t pending = conversion_.PendingFrames();
  *frames = static_cast<LONG>(std::min<int64_t>(pending, std::numeric_limits<LONG>::max()));
  return S_OK;
}

HRESULT CAudioConverter::SetOutputFormat(LONG rate, LONG channels, LONG bits, LONG flags) {
  // Everything is checked before the conversion is touched, so a refused call changes nothing. An
  // accepted one drops held-back samples; calling Flush first retrieves them.
  if (rate < kMinSampleRate || rate > kMaxSampleRate || channels < 1 || channels > kMaxChannels ||
      bits != 16 || flags != 0)
    return E_INVALIDARG;
  conversion_.SetOutputFormat(rate, channels);
  return S_OK;
}

}  // namespace qovaudio
