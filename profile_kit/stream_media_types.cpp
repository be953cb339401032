// Media type blocks and the two uncompressed format tables of the stream-configuration helpers.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "qovcom/task_memory.h"
#include "stream_config_helpers.h"
#include "stream_numbers.h"

namespace qovwmv {
namespace {

// The positions are part of the index that RawAudioFormatAt takes, so inserting or reordering
// rates changes what existing indexes mean.
constexpr DWORD kRawAudioRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

// One row ties together three values that must agree: the media subtype, the biCompression value
// and the bits per pixel.
struct RawVideoFormat {
  GUID subtype;
  DWORD compression;
  WORD bitCount;
};
// For the YUV rows the first field of the subtype GUID is the FOURCC, which is just what
// biCompression expects. The RGB rows use BI_RGB and differ by bit count, where 16 bits means
// 5-5-5. A row's position is its public index in RawVideoFormatAt.
const RawVideoFormat kRawVideoFormats[] = {
    {WMMEDIASUBTYPE_RGB555, BI_RGB, 16},
    {WMMEDIASUBTYPE_RGB24, BI_RGB, 24},
    {WMMEDIASUBTYPE_RGB32, BI_RGB, 32},
    {WMMEDIASUBTYPE_I420, WMMEDIASUBTYPE_I420.Data1, 12},
    {WMMEDIASUBTYPE_IYUV, WMMEDIASUBTYPE_IYUV.Data1, 12},
    {WMMEDIASUBTYPE_YV12, WMMEDIASUBTYPE_YV12.Data1, 12},
    {WMMEDIASUBTYPE_YUY2, WMMEDIASUBTYPE_YUY2.Data1, 16},
    {WMMEDIASUBTYPE_UYVY, WMMEDIASUBTYPE_UYVY.Data1, 16},
    {WMMEDIASUBTYPE_YVYU, WMMEDIASUBTYPE_YVYU.Data1, 16},
};

constexpr DWORD kBitFields = 3;  // BI_BITFIELDS: three colour masks follow the header

}  // namespace

// Lays out the copy as one block, the structure first and the format bytes directly behind it, so
// that a single CoTaskMemFree releases everything. A null source returns before *out is cleared;
// later failures leave *out null.
HRESULT DuplicateMediaType(WM_MEDIA_TYPE** out, const WM_MEDIA_TYPE* source) {
  if (!out) return E_POINTER;
  if (!source) return E_NOTIMPL;
  *out = nullptr;
  if (source->cbFormat > 0 && !source->pbFormat) return E_INVALIDARG;
  auto* block = static_cast<WM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(WM_MEDIA_TYPE) + source->cbFormat));
  if (!block) return E_OUTOFMEMORY;
  *block = *source;
  // The structure copy brought along the source's pointer, which must be redirected into the new
  // block before the bytes are copied. With cbFormat 0 it points just past the structure and must
  // not be read.
  block->pbFormat = reinterpret_cast<BYTE*>(block + 1);
  if (source->cbFormat > 0) std::memcpy(block->pbFormat, source->pbFormat, source->cbFormat);
  *out = block;
  return S_OK;
}

HRESULT BuildPcmAudioType(WM_MEDIA_TYPE** out, DWORD samplesPerSecond, WORD channels, WORD bitsPerSample) {
  if (!out) return E_POINTER;
  // Bytes for one sample across all channels: 2 * 16 / 8 is 4, which at 44100 samples gives 176400
  // bytes a second. Multiplying before dividing keeps sample sizes that are not whole bytes from
  // being cut off too early.
  const int32_t blockAlign = int32_t{channels} * int32_t{bitsPerSample} / 8;
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = channels;
  wave.nSamplesPerSec = samplesPerSecond;
  wave.nAvgBytesPerSec = samplesPerSecond * static_cast<DWORD>(blockAlign);
  wave.nBlockAlign = static_cast<WORD>(blockAlign);
  wave.wBitsPerSample = bitsPerSample;
  wave.cbSize = 0;

  WM_MEDIA_TYPE type{};
  type.majortype = WMMEDIATYPE_Audio;
  type.subtype = WMMEDIASUBTYPE_PCM;
  type.bFixedSizeSamples = TRUE;
  type.bTemporalCompression = FALSE;
  type.lSampleSize = static_cast<ULONG>(blockAlign);
  type.formattype = WMFORMAT_WaveFormatEx;
  type.cbFormat = sizeof wave;
  type.pbFormat = reinterpret_cast<BYTE*>(&wave);
  // `type` points at the local `wave`, so only the duplicate, which owns its format bytes, may
  // leave this function.
  return DuplicateMediaType(out, &type);
}

HRESULT BuildRawVideoType(WM_MEDIA_TYPE** out, REFGUID subtype, DWORD compression, WORD bitCount, const BYTE* extra,
                          DWORD extraLength, double frameRate, LONG width, LONG height) {
  if (!out) return E_POINTER;
  // A row of pixels must fill whole bytes: at 12 bits, width 322 gives 3864 bits and passes, while
  // 321 gives 3852 and is refused. The product is taken in 64 bits so that a large width cannot
  // overflow it. The test for a zero frame rate protects the division further down.
  if ((int64_t{bitCount} * width) % 8 != 0 || width == 0 || height == 0 || frameRate == 0.0) return E_INVALIDARG;
  DWORD needed = 0;
  if (compression == kBitFields) {
    // Three masks of 4 bytes each.
    needed = 12;
  } else if (bitCount <= 8) {
    // A colour table has 4 bytes for each of its 2^bitCount entries: 64 bytes at 4 bits, 1024 at 8
    // bits.
    needed = 4u << bitCount;
  }
  // The extra bytes must have exactly the expected length. When the format needs none, whatever
  // the caller passed is ignored.
  if (needed > 0 && (!extra || extraLength != needed)) return E_INVALIDARG;

  std::vector<uint8_t> format;
  try {
    format.assign(sizeof(VIDEOINFOHEADER) + needed, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  // A top-down picture (negative height) has as many bytes as the same picture bottom-up.
  const uint32_t imageSize = (uint32_t{bitCount} * static_cast<uint32_t>(width) *
                              static_cast<uint32_t>(std::abs(int64_t{height}))) >> 3;
  VIDEOINFOHEADER video{};
  video.rcSource = {0, 0, width, height};
  video.rcTarget = video.rcSource;
  // For 320 x 240 at 24 bits the image is 230400 bytes, so 25 frames a second give 46080000 bits a
  // second.
  video.dwBitRate = TruncateToDword(static_cast<double>(imageSize) * frameRate * 8);
  video.dwBitErrorRate = 0;
  video.AvgTimePerFrame = TruncateToInt64(10000000.0 / frameRate);
  video.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  video.bmiHeader.biWidth = width;
  video.bmiHeader.biHeight = height;
  video.bmiHeader.biPlanes = 1;
  video.bmiHeader.biBitCount = bitCount;
  video.bmiHeader.biCompression = compression;
  video.bmiHeader.biSizeImage = imageSize;
  std::memcpy(format.data(), &video, sizeof video);
  // Masks or colour table must follow the header without a gap, where readers of a bitmap header
  // look for them.
  if (needed > 0) std::memcpy(format.data() + sizeof video, extra, needed);

  WM_MEDIA_TYPE type{};
  type.majortype = WMMEDIATYPE_Video;
  type.subtype = subtype;
  type.bFixedSizeSamples = TRUE;
  type.bTemporalCompression = FALSE;
  type.lSampleSize = imageSize;
  type.formattype = WMFORMAT_VideoInfo;
  type.cbFormat = static_cast<ULONG>(format.size());
  type.pbFormat = format.data();
  // `format` is destroyed on return, so the duplicate has to be made while it still exists.
  return DuplicateMediaType(out, &type);
}

HRESULT RawAudioFormatCount(DWORD* count) {
  if (!count) return E_POINTER;
  *count = static_cast<DWORD>(std::size(kRawAudioRates) * 4);
  return S_OK;
}

// Each rate covers four successive indexes: 8-bit mono, 8-bit stereo, 16-bit mono, 16-bit stereo.
// Index 30 falls in group 7 with remainder 2, which is 44100 Hz, mono, 16 bits. With nine rates
// the last valid index is 35, in step with RawAudioFormatCount.
HRESULT RawAudioFormatAt(DWORD index, DWORD* samplesPerSecond, WORD* channels, WORD* bitsPerSample) {
  if (!samplesPerSecond || !channels || !bitsPerSample) return E_POINTER;
  if (index >= std::size(kRawAudioRates) * 4) return E_INVALIDARG;
  *samplesPerSecond = kRawAudioRates[index / 4];
  *channels = index % 2 == 0 ? 1 : 2;
  *bitsPerSample = index % 4 < 2 ? 8 : 16;
  return S_OK;
}

HRESULT RawVideoFormatAt(DWORD index, GUID* subtype, DWORD* compression, WORD* bitCount) {
  if (!subtype || !compression || !bitCount) return E_POINTER;
  // The bound comes from the table itself, so added rows become reachable without a change here.
  // The outputs are untouched when the index is refused.
  if (index >= std::size(kRawVideoFormats)) return E_INVALIDARG;
  *subtype = kRawVideoFormats[index].subtype;
  *compression = kRawVideoFormats[index].compression;
  *bitCount = kRawVideoFormats[index].bitCount;
  return S_OK;
}

}  // namespace qovwmv
