/*
 * Serves in-memory media through the reader, header and profile interfaces of one object, and
 * builds the video and PCM streams that such media hold. Open gives each stream a read position
 * and a delivery count, which most other reader calls rely on and so refuse to run without.
 * SetRange moves the positions, and GetNextSample copies out the sample at a position and then
 * advances it. The media are shared and const, so readers over the same media can't disturb one
 * another. The index painted into each picture lets a delivered picture be traced back to its
 * place in the stream.
 */
#include "fake_sync_reader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "qovcom_server/com_object.h"
#include "wmf_buffer.h"
#include "wmf_output_props.h"
#include "wmf_profile.h"
#include "wmf_results.h"

namespace fake_wmf {
namespace {

// One static count serves both CreateFakeReader, which hands it to each new object, and
// LiveFakeObjects, which reads it. As a function-local static it is constructed on first use,
// whatever the order of initialization elsewhere.
qovcom::ModuleCounts& FakeCounts() {
  static qovcom::ModuleCounts counts;
  return counts;
}

struct Attribute {
  std::u16string name;
  WMT_ATTR_DATATYPE type;
  std::vector<uint8_t> value;
};

std::vector<uint8_t> Bytes(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

// Rebuilt from the media on each call and always in the same order, so an index means the same
// attribute in GetAttributeByIndex from one call to the next.
std::vector<Attribute> FileAttributes(const FakeMedia& media) {
  bool hasAudio = false, hasVideo = false;
  for (const FakeStream& s : media.streams) {
    hasAudio |= s.major == WMMEDIATYPE_Audio;
    hasVideo |= s.major == WMMEDIATYPE_Video;
  }
  // The flags are widened from bool to BOOL because the attribute's value is the raw bytes of the
  // variable: a WMT_TYPE_BOOL takes four bytes, not one.
  const BOOL audio = hasAudio, video = hasVideo, seekable = media.seekable;
  return {
      {u"Duration", WMT_TYPE_QWORD, Bytes(&media.duration, sizeof media.duration)},
      {u"HasAudio", WMT_TYPE_BOOL, Bytes(&audio, sizeof audio)},
      {u"HasVideo", WMT_TYPE_BOOL, Bytes(&video, sizeof video)},
      {u"Seekable", WMT_TYPE_BOOL, Bytes(&seekable, sizeof seekable)},
  };
}

// Output numbers are indexes into the media's streams, while stream numbers are whatever each
// FakeStream carries; StreamIndex turns the second into the first.
class FakeReader : public IWMSyncReader, public IWMHeaderInfo3, public IWMProfile {
 public:
  explicit FakeReader(std::shared_ptr<const FakeMedia> media) : media_(std::move(media)) {}

  void* InterfaceFor(REFIID iid) {
    // Each of the three bases brings its own IUnknown, so IUnknown is always answered through the
    // same base: COM compares these pointers to decide whether two interfaces belong to one
    // object.
    if (iid == IID_IUnknown || iid == IID_IWMSyncReader) return static_cast<IWMSyncReader*>(this);
    if (iid == IID_IWMHeaderInfo3) return static_cast<IWMHeaderInfo3*>(this);
    if (iid == IID_IWMProfile) return static_cast<IWMProfile*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // IWMSyncReader.
  HRESULT Open(const OLECHAR* url) override {
    if (!url) return E_INVALIDARG;
    open_ = true;
    // Opening again starts every stream from its first sample and clears the counts that failAfter
    // is compared with.
    positions_.assign(media_->streams.size(), 0);
    delivered_.assign(media_->streams.size(), 0);
    return S_OK;
  }
  HRESULT Close() override {
    if (!open_) return NS_E_INVALID_REQUEST;
    open_ = false;
    return S_OK;
  }
  // Only the start matters: a duration is checked for its sign and otherwise ignored, so reading
  // goes on to the end of the stream. The delivery counts are kept, so failAfter counts samples
  // across seeks. Media that aren't seekable still accept a start of 0.
  HRESULT SetRange(QWORD start, LONGLONG duration) override {
    if (!open_) return NS_E_INVALID_REQUEST;
    if (duration < 0) return E_INVALIDARG;
    if (!media_->seekable && start != 0) return NS_E_INVALID_REQUEST;
    for (size_t i = 0; i < media_->streams.size(); ++i) {
      // From the last sample that starts at or before `start` (every sample is a key frame).
      const auto& samples = media_->streams[i].samples;
      // With samples at 0, 100 and 200, a start of 150 gives index 1 and a start of 500 gives
      // index 2. A start before the first sample, or a stream without samples, gives 0. Writing
      // the condition as at + 1 < size avoids the wrap-around that size - 1 would have on an empty
      // stream.
      size_t at = 0;
      while (at + 1 < samples.size() && samples[at + 1].time <= start) ++at;
      positions_[i] = at;
    }
    return S_OK;
  }
  HRESULT GetNextSample(WORD stream, INSSBuffer** sample, QWORD* time, QWORD* duration, DWORD* flags,
                        DWORD* output, WORD* streamNumber) override {
    if (!open_) return NS_E_INVALID_REQUEST;
    if (!time) return E_INVALIDARG;
    // Stream 0 asks for whichever stream is next in time. A negative index then means that all
    // streams are used up, whereas for a given number it means that no such stream exists, hence
    // the two different errors below.
    const int index = stream == 0 ? EarliestStream() : StreamIndex(stream);
    if (stream != 0 && index < 0) return E_INVALIDARG;
    if (index < 0) return NS_E_NO_MORE_SAMPLES;
    const FakeStream& s = media_->streams[static_cast<size_t>(index)];
    size_t& at = positions_[static_cast<size_t>(index)];
    // Checked before the end of the stream, so a stream asked for by number can fail even after
    // its last sample. With stream 0, a used-up stream isn't picked and its failure doesn't show.
    if (delivered_[static_cast<size_t>(index)] >= s.failAfter) return s.failResult;
    if (at >= s.samples.size()) return NS_E_NO_MORE_SAMPLES;
    const FakeSample& next = s.samples[at];
    *time = next.time;
    // Without a place for the sample the call only peeks: the time is given, and neither the
    // position nor the count moves.
    if (!sample) return S_OK;
    // The buffer takes its bytes by move, so it gets a copy; the shared media must stay whole for
    // later seeks and other readers.
    std::vector<uint8_t> bytes = next.bytes;
    HRESULT hr = wmf::CreateSampleBuffer(std::move(bytes), nullptr, sample);
    if (FAILED(hr)) return hr;
    if (duration) *duration = next.duration;
    if (flags) *flags = WM_SF_CLEANPOINT;
    if (output) *output = static_cast<DWORD>(index);
    if (streamNumber) *streamNumber = s.number;
    // Advanced only once the buffer exists, so a failed allocation leaves the same sample next.
    ++at;
    ++delivered_[static_cast<size_t>(index)];
    return S_OK;
  }
  // The numbers are checked but the selection isn't stored: reading with stream 0 still goes
  // through all streams.
  HRESULT SetStreamsSelected(WORD count, WORD* streams, WMT_STREAM_SELECTION* selections) override {
    if (!open_) return NS_E_INVALID_REQUEST;
    if (!streams || !selections) return E_INVALIDARG;
    for (WORD i = 0; i < count; ++i)
      if (StreamIndex(streams[i]) < 0) return E_INVALIDARG;
    return S_OK;
  }
  HRESULT SetReadStreamSamples(WORD stream, BOOL /*compressed*/) override {
    if (!open_) return NS_E_INVALID_REQUEST;
    return StreamIndex(stream) < 0 ? E_INVALIDARG : S_OK;
  }
  HRESULT GetOutputCount(DWORD* count) override {
    if (!open_) return NS_E_INVALID_REQUEST;
    if (!count) return E_INVALIDARG;
    *count = static_cast<DWORD>(media_->streams.size());
    return S_OK;
  }
  HRESULT GetOutputProps(DWORD output, IWMOutputMediaProps** props) override {
    if (!open_) return NS_E_INVALID_REQUEST;
    if (!props || output >= media_->streams.size()) return E_INVALIDARG;
    return wmf::CreateOutputMediaProps(media_->streams[output].type, props);
  }
  HRESULT SetOutputProps(DWORD output, IWMOutputMediaProps* props) override {
    if (!open_) return NS_E_INVALID_REQUEST;
    return output < media_->streams.size() && props ? S_OK : E_INVALIDARG;
  }
  HRESULT GetStreamNumberForOutput(DWORD output, WORD* stream) override {
    if (!stream || output >= media_->streams.size()) return E_INVALIDARG;
    *stream = media_->streams[output].number;
    return S_OK;
  }

  // IWMHeaderInfo3: the file's four attributes, no codec entries.
  HRESULT GetCodecInfoCount(DWORD* count) override {
    if (!count) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }
  HRESULT GetCodecInfo(DWORD, WORD*, WCHAR*, WORD*, WCHAR*, WMT_CODEC_INFO_TYPE*, WORD*, BYTE*) override {
    return E_INVALIDARG;
  }
  HRESULT GetAttributeCount(WORD stream, WORD* count) override {
    if (!count || stream != 0) return E_INVALIDARG;
    *count = static_cast<WORD>(FileAttributes(*media_).size());
    return S_OK;
  }
  // A null name or value skips its copy and its size check, which is how a caller asks for the
  // lengths first. The name length counts characters with the terminating zero, so "Duration"
  // needs 9; the value length counts bytes. When a buffer is too small, nothing is written.
  HRESULT GetAttributeByIndex(WORD index, WORD* stream, WCHAR* name, WORD* nameLength, WMT_ATTR_DATATYPE* type,
                              BYTE* value, WORD* valueLength) override {
    if (!stream || *stream != 0 || !nameLength || !type || !valueLength) return E_INVALIDARG;
    const std::vector<Attribute> attributes = FileAttributes(*media_);
    if (index >= attributes.size()) return E_INVALIDARG;
    const Attribute& a = attributes[index];
    const WORD nameChars = static_cast<WORD>(a.name.size() + 1);
    const WORD valueBytes = static_cast<WORD>(a.value.size());
    if ((name && *nameLength < nameChars) || (value && *valueLength < valueBytes)) return ASF_E_BUFFERTOOSMALL;
    if (name) std::copy(a.name.c_str(), a.name.c_str() + nameChars, name);
    if (value) std::memcpy(value, a.value.data(), valueBytes);
    *nameLength = nameChars;
    *valueLength = valueBytes;
    *type = a.type;
    return S_OK;
  }

  // IWMProfile.
  HRESULT GetStreamCount(DWORD* count) override {
    if (!count) return E_POINTER;
    if (!open_) return NS_E_INVALID_REQUEST;
    *count = static_cast<DWORD>(media_->streams.size());
    return S_OK;
  }
  HRESULT GetStream(DWORD index, IWMStreamConfig** config) override {
    if (!config) return E_POINTER;
    if (!open_) return NS_E_INVALID_REQUEST;
    if (index >= media_->streams.size()) return E_INVALIDARG;
    const FakeStream& s = media_->streams[index];
    return wmf::CreateStreamConfig({s.number, s.major, s.bitrate}, config);
  }

 private:
  int StreamIndex(WORD number) const {
    for (size_t i = 0; i < media_->streams.size(); ++i)
      if (media_->streams[i].number == number) return static_cast<int>(i);
    return -1;
  }
  // Needs the positions set by Open. Used-up streams are skipped, so the sample of the best stream
  // so far can be indexed without a check. The strict comparison gives equal times to the stream
  // listed first, and -1 means that no samples are left.
  int EarliestStream() const {
    int best = -1;
    for (size_t i = 0; i < media_->streams.size(); ++i) {
      const auto& samples = media_->streams[i].samples;
      if (positions_[i] >= samples.size()) continue;
      if (best < 0 ||
          samples[positions_[i]].time < media_->streams[static_cast<size_t>(best)].samples[positions_[static_cast<size_t>(best)]].time)
        best = static_cast<int>(i);
    }
    return best;
  }

  std::shared_ptr<const FakeMedia> media_;
  bool open_ = false;
  std::vector<size_t> positions_;
  // Samples handed out per stream since Open; unlike the positions, it never goes back on a seek.
  std::vector<size_t> delivered_;
};

}  // namespace

ComPtr<IWMSyncReader> CreateFakeReader(std::shared_ptr<const FakeMedia> media) {
  ComPtr<IWMSyncReader> reader;
  qovcom::CreateComInstance<FakeReader>(FakeCounts(), nullptr, IID_IWMSyncReader,
                                        reinterpret_cast<void**>(reader.ReleaseAndGetAddressOf()), std::move(media));
  return reader;
}

long LiveFakeObjects() { return FakeCounts().Objects(); }

std::vector<uint8_t> IndexedPicture(int width, int height, uint32_t index) {
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 4
  // needs 12 and stays at 12. The padding bytes remain 0.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> picture(stride * static_cast<size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = picture.data() + stride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
      p[0] = static_cast<uint8_t>(index & 0xFF);
      p[1] = static_cast<uint8_t>((index >> 8) & 0xFF);
      p[2] = 0x5A;
    }
  return picture;
}

// Index 300 is stored as blue 44 and green 1, and 44 | (1 << 8) gives 300 again. Only 16 bits are
// kept, so indexes from 65536 on repeat.
int PictureIndex(const uint8_t* pixel) { return pixel[2] == 0x5A ? pixel[0] | (pixel[1] << 8) : -1; }

FakeStream VideoStream(WORD number, int width, int height, QWORD step, QWORD duration, int count,
                       REFERENCE_TIME avgTimePerFrame) {
  FakeStream s;
  s.number = number;
  s.major = WMMEDIATYPE_Video;
  s.bitrate = 500000;
  VIDEOINFOHEADER info{};
  info.rcSource = {0, 0, width, height};
  info.rcTarget = info.rcSource;
  info.AvgTimePerFrame = avgTimePerFrame;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height marks the rows as bottom-up in a BITMAPINFOHEADER.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // Measured on a real picture so that the stated size includes the row padding and matches the
  // samples below.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(IndexedPicture(width, height, 0).size());
  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Video;
  header.subtype = WMMEDIASUBTYPE_RGB24;
  header.bFixedSizeSamples = TRUE;
  header.lSampleSize = info.bmiHeader.biSizeImage;
  header.formattype = WMFORMAT_VideoInfo;
  s.type = wmf::MediaTypeBlock(header, &info, sizeof info);
  for (int k = 0; k < count; ++k)
    s.samples.push_back({static_cast<QWORD>(k) * step, duration, IndexedPicture(width, height, static_cast<uint32_t>(k))});
  return s;
}

FakeStream PcmStream(WORD number, uint32_t rate, uint16_t channels, uint16_t bits, int blocks, int framesPerBlock,
                     QWORD start) {
  FakeStream s;
  s.number = number;
  s.major = WMMEDIATYPE_Audio;
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = channels;
  wave.nSamplesPerSec = rate;
  wave.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  wave.nAvgBytesPerSec = rate * wave.nBlockAlign;
  wave.wBitsPerSample = bits;
  wave.cbSize = 0;
  // Bits per second of the raw PCM: 44100 Hz, 2 channels and 16 bits give 176400 bytes and so
  // 1411200 bits.
  s.bitrate = wave.nAvgBytesPerSec * 8;
  WM_MEDIA_TYPE header{};
  header.majortype = WMMEDIATYPE_Audio;
  header.subtype = WMMEDIASUBTYPE_PCM;
  header.bFixedSizeSamples = TRUE;
  header.lSampleSize = wave.nBlockAlign;
  header.formattype = WMFORMAT_WaveFormatEx;
  s.type = wmf::MediaTypeBlock(header, &wave, sizeof wave);
  int64_t frame = 0;
  for (int b = 0; b < blocks; ++b) {
    FakeSample sample;
    // Taken from the running frame count, not by adding durations, so rounding doesn't build up.
    // With blocks of 1000 frames at 44100 Hz each duration is 226757, yet the fourth block starts
    // at 680272, not at 680271.
    sample.time = start + static_cast<QWORD>(frame) * 10000000ull / rate;
    sample.duration = static_cast<QWORD>(framesPerBlock) * 10000000ull / rate;
    for (int f = 0; f < framesPerBlock; ++f, ++frame)
      for (int c = 0; c < channels; ++c) {
        const int16_t v = PcmValue(frame, channels, c);
        if (bits == 8) {
          sample.bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        } else {
          // Low byte first, the order of 16-bit PCM in a WAVE format.
          sample.bytes.push_back(static_cast<uint8_t>(v & 0xFF));
          sample.bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
      }
    s.samples.push_back(std::move(sample));
  }
  return s;
}

}  // namespace fake_wmf
