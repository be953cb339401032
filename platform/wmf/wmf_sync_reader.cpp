/*
 * Serves samples, header information and the profile of one ASF file through a single COM object
 * with three interfaces. OpenSource reads the headers, describes the streams, derives missing
 * frame grids and finally creates the scheduler, whose presence is what counts as open. Selection,
 * ranges and sample reading are then passed on to that scheduler. Outputs and streams share one
 * index, so output n belongs to the nth stream of the header.
 */
#include "wmf_sync_reader.h"

#include <memory>
#include <new>
#include <optional>

#include "asf_file.h"
#include "diagnostic_log.h"
#include "qovcom_server/com_object.h"
#include "qovcom/utf_text.h"
#include "wmf_codec_map.h"
#include "wmf_object_counts.h"
#include "wmf_picture_sample.h"
#include "wmf_results.h"
#include "wmf_sample_scheduler.h"
#include "wmf_stream_formats.h"

namespace wmf {
namespace {

// Objects read at opening to find the sequence header of an MPEG-2 stream that has none in its
// stream properties.
constexpr int kObjectsSearchedForSequenceHeader = 512;

// Also used by SetRange, as a restart reports the same kind of status. Statuses not named here
// count as invalid data.
HRESULT OpenResultOf(asf::Status status) {
  switch (status) {
    case asf::Status::kOk: return S_OK;
    case asf::Status::kFileNotFound: return NS_E_FILE_NOT_FOUND;
    case asf::Status::kReadError: return NS_E_FILE_READ;
    case asf::Status::kOutOfMemory: return E_OUTOFMEMORY;
    default: return NS_E_INVALID_DATA;
  }
}

// Runs a method body, turning exceptions into results: no exception leaves the interface.
template <class Body>
HRESULT Guarded(Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

class SyncReader : public IWMSyncReader, public IWMHeaderInfo3, public IWMProfile {
 public:
  // Each of the three bases brings its own IUnknown, while COM requires one identity per object,
  // so IUnknown is answered through IWMSyncReader every time.
  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IWMSyncReader) return static_cast<IWMSyncReader*>(this);
    if (iid == IID_IWMHeaderInfo3) return static_cast<IWMHeaderInfo3*>(this);
    if (iid == IID_IWMProfile) return static_cast<IWMProfile*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() { CloseFile(); }

  // With a path, the file is opened by name and `source` is ignored; without one, `source`
  // supplies the bytes.
  HRESULT OpenSource(std::unique_ptr<asf::ByteSource> source, const std::string* path);

  // IWMSyncReader
  HRESULT Open(const OLECHAR* url) override;
  HRESULT Close() override;
  HRESULT SetRange(QWORD start, LONGLONG duration) override;
  HRESULT GetNextSample(WORD stream, INSSBuffer** sample, QWORD* time, QWORD* duration, DWORD* flags, DWORD* output,
                        WORD* streamNumber) override;
  HRESULT SetStreamsSelected(WORD count, WORD* streams, WMT_STREAM_SELECTION* selections) override;
  HRESULT SetReadStreamSamples(WORD stream, BOOL compressed) override;
  HRESULT GetOutputCount(DWORD* count) override;
  HRESULT GetOutputProps(DWORD output, IWMOutputMediaProps** props) override;
  HRESULT SetOutputProps(DWORD output, IWMOutputMediaProps* props) override;
  HRESULT GetStreamNumberForOutput(DWORD output, WORD* stream) override;

  // IWMHeaderInfo3
  HRESULT GetCodecInfoCount(DWORD* count) override {
    return open() ? headerInfo_.GetCodecInfoCount(count) : NS_E_INVALID_REQUEST;
  }
  HRESULT GetCodecInfo(DWORD index, WORD* nameLength, WCHAR* name, WORD* descriptionLength, WCHAR* description,
                       WMT_CODEC_INFO_TYPE* type, WORD* infoLength, BYTE* info) override {
    if (!open()) return NS_E_INVALID_REQUEST;
    return headerInfo_.GetCodecInfo(index, nameLength, name, descriptionLength, description, type, infoLength, info);
  }
  HRESULT GetAttributeCount(WORD stream, WORD* count) override {
    return open() ? headerInfo_.GetAttributeCount(stream, count) : NS_E_INVALID_REQUEST;
  }
  HRESULT GetAttributeByIndex(WORD index, WORD* stream, WCHAR* name, WORD* nameLength, WMT_ATTR_DATATYPE* type,
                              BYTE* value, WORD* valueLength) override {
    if (!open()) return NS_E_INVALID_REQUEST;
    return headerInfo_.GetAttributeByIndex(index, stream, name, nameLength, type, value, valueLength);
  }

  // IWMProfile
  HRESULT GetStreamCount(DWORD* count) override;
  HRESULT GetStream(DWORD index, IWMStreamConfig** config) override;

 private:
  bool open() const { return scheduler_ != nullptr; }
  void CloseFile();
  // The index of the stream with this number, or nullopt.
  std::optional<size_t> IndexOf(WORD streamNumber) const;
  std::vector<uint8_t> FirstObjectOf(uint8_t streamNumber);
  size_t SeekStream() const;
  // Video streams without a declared frame duration take one from their first pictures.
  void DeriveFrameGrids();

  std::unique_ptr<asf::File> file_;
  std::vector<StreamDescription> streams_;
  // Same index as streams_. These are copies, because SetOutputProps changes a type here without
  // touching the stream's description.
  std::vector<MediaTypeBlock> outputTypes_;
  HeaderInfoTable headerInfo_;
  // Shared with the scheduler and with the samples that GetNextSample creates.
  std::shared_ptr<BufferPool> pool_ = std::make_shared<BufferPool>();
  std::unique_ptr<SampleScheduler> scheduler_;
  bool seekable_ = false;
};

void SyncReader::CloseFile() {
  // The scheduler was built over *file_ and streams_, so it has to go before them. From here on
  // open() is false.
  scheduler_.reset();
  pool_->Clear();  // the next file's pictures have sizes of their own
  streams_.clear();
  outputTypes_.clear();
  headerInfo_ = HeaderInfoTable();
  file_.reset();
  seekable_ = false;
}

// If two streams carry the same number, the first is found.
std::optional<size_t> SyncReader::IndexOf(WORD streamNumber) const {
  for (size_t i = 0; i < streams_.size(); ++i)
    if (streams_[i].number == streamNumber) return i;
  return std::nullopt;
}

// Reads objects of all streams from the current position until one of the wanted stream turns up.
// The result is empty when the search limit, the end or a read error comes first.
std::vector<uint8_t> SyncReader::FirstObjectOf(uint8_t streamNumber) {
  std::vector<uint8_t> first;
  asf::MediaObject object;
  for (int i = 0; i < kObjectsSearchedForSequenceHeader; ++i) {
    asf::Status s = file_->ReadNext(object);
    // Damaged packets and oversized objects are passed over but still count towards the limit, so
    // a badly broken file cannot keep the loop going.
    if (s == asf::Status::kBadPacket || s == asf::Status::kObjectTooLarge) continue;
    if (s != asf::Status::kOk) break;
    if (object.streamNumber == streamNumber) {
      first = std::move(object.data);
      break;
    }
  }
  // Every way out of the loop ends here: the search for the next stream and the later readers
  // expect the file at its start.
  file_->SeekToStart();
  return first;
}

void SyncReader::DeriveFrameGrids() {
  // Video streams without a frame time take it from their first pictures; those whose frame
  // time is not whole milliseconds read their rounded stored times as its grid points.
  std::vector<size_t> indexes;
  // Runs parallel to `indexes`: times[k] further down belongs to the stream at indexes[k].
  std::vector<uint8_t> numbers;
  // A declared 400000 (40 ms) needs no grid and is left out, while 333667 falls between
  // milliseconds and is taken in.
  for (size_t i = 0; i < streams_.size(); ++i)
    if (streams_[i].kind == StreamKind::kVideo &&
        (streams_[i].frameDuration == 0 || streams_[i].frameDuration % kTicksPerMs != 0)) {
      indexes.push_back(i);
      numbers.push_back(streams_[i].number);
    }
  if (indexes.empty()) return;
  const std::vector<std::vector<int64_t>> times = ReadGridTimes(*file_, numbers);
  for (size_t k = 0; k < indexes.size(); ++k) {
    StreamDescription& stream = streams_[indexes[k]];
    // A declared duration is kept and only the grid is fitted to the stored times, so the output
    // type does not change.
    if (stream.frameDuration != 0) {
      stream.grid = DeclaredFrameGrid(times[k], stream.frameDuration);
      continue;
    }
    TakeFrameGrid(stream, FrameGridOf(times[k]));
    // The output type was copied before the grids were derived, so the copy has to be refreshed.
    outputTypes_[indexes[k]] = stream.outputType;
  }
}

HRESULT SyncReader::OpenSource(std::unique_ptr<asf::ByteSource> source, const std::string* path) {
  // Whatever was open is closed first, so a failed open leaves the reader closed rather than on
  // its former file.
  CloseFile();
  auto file = std::make_unique<asf::File>();
  const asf::Status status = path ? file->Open(*path) : file->Open(std::move(source));
  const std::string name = path ? *path : std::string("(bytes in memory)");
  if (status != asf::Status::kOk) {
    if (diagnostics::LogEnabled()) diagnostics::Log("reader", name + " cannot be opened: " + file->errorDetail());
    return OpenResultOf(status);
  }
  // Set before the streams are described, because FirstObjectOf and DeriveFrameGrids read through
  // file_.
  file_ = std::move(file);

  const asf::Header& header = file_->header();
  FileFacts facts;
  for (const asf::Stream& stream : header.streams) {
    const bool mpeg2 = stream.type == asf::StreamType::kVideo && stream.video &&
                       IsMpeg2VideoFourCC(stream.video->bitmap.compression);
    // Only MPEG-2 streams pay for the search through the file. The temporary vector lives until
    // the call returns, which keeps the span over it valid.
    streams_.push_back(DescribeStream(stream, mpeg2 ? FirstObjectOf(stream.number) : std::vector<uint8_t>{}));
    const StreamDescription& d = streams_.back();
    outputTypes_.push_back(d.outputType);
    const bool video = d.kind == StreamKind::kVideo || d.kind == StreamKind::kMpeg2Video;
    // Rounds to the nearest whole rate by halving a doubled one: 333667 gives 59, then 60 / 2 =
    // 30. Only the first video stream is asked, so this must come before hasVideo is updated, and
    // only a declared duration counts because the grids are derived later.
    if (video && !facts.hasVideo && d.frameDuration > 0)
      facts.videoFrameRate = static_cast<uint32_t>((20'000'000 / d.frameDuration + 1) / 2);
    facts.hasVideo = facts.hasVideo || video;
    facts.hasAudio = facts.hasAudio || d.audioLike();
  }
  // Needs both lists complete, and must come before the scheduler is given streams_.
  DeriveFrameGrids();
  const asf::FileProperties& fp = header.file;
  // A file written where it could not go back (a pipe) has no duration in its header: the
  // end of its data stands in for it.
  const uint64_t declared = fp.broadcast() ? 0 : fp.DurationWithoutPreroll();
  facts.duration = declared != 0 ? declared : static_cast<uint64_t>(file_->DurationFromData());
  // A file with video seeks through its index; a broadcast file does not seek at all.
  bool indexed = true;
  // The first video stream decides; a file without video keeps `indexed` true.
  for (const StreamDescription& d : streams_)
    if (d.kind == StreamKind::kVideo || d.kind == StreamKind::kMpeg2Video) {
      indexed = file_->IndexFor(d.number) != nullptr;
      break;
    }
  seekable_ = !fp.broadcast() && fp.seekable() && indexed;
  facts.seekable = seekable_;
  headerInfo_ = HeaderInfoTable(header, facts);
  // Created last, so an exception on the way here leaves open() false; what was filled in by then
  // is dropped by the next CloseFile.
  scheduler_ = std::make_unique<SampleScheduler>(*file_, streams_, pool_, name);
  return S_OK;
}

HRESULT SyncReader::Open(const OLECHAR* url) {
  return Guarded([&] {
    std::optional<std::string> path = qovcom::Utf16ToUtf8(url);
    if (!path || path->empty()) return E_INVALIDARG;
    HRESULT hr = OpenSource(nullptr, &*path);
    // A failure can come after some members were set; closing puts them all back to empty.
    if (FAILED(hr)) CloseFile();
    return hr;
  });
}

HRESULT SyncReader::Close() {
  if (!open()) return NS_E_INVALID_REQUEST;
  CloseFile();
  return S_OK;
}

// Picks the stream a restart is aimed at: the first selected video stream, even behind a selected
// audio stream, because audio can be entered at any sample and video cannot. Without video it is
// the first selected stream, and 0 when nothing is selected. The reader must be open.
size_t SyncReader::SeekStream() const {
  std::optional<size_t> firstSelected;
  for (size_t i = 0; i < streams_.size(); ++i) {
    if (!scheduler_->IsSelected(i)) continue;
    if (streams_[i].kind == StreamKind::kVideo || streams_[i].kind == StreamKind::kMpeg2Video) return i;
    if (!firstSelected) firstSelected = i;
  }
  return firstSelected.value_or(0);
}

HRESULT SyncReader::SetRange(QWORD start, LONGLONG duration) {
  return Guarded([&] {
    if (!open()) return NS_E_INVALID_REQUEST;
    if (duration < 0 || start > static_cast<QWORD>(INT64_MAX)) return E_INVALIDARG;
    // Going back to the start is allowed even in a file that cannot seek.
    if (start != 0 && !seekable_) return NS_E_INVALID_REQUEST;
    const int64_t begin = static_cast<int64_t>(start);
    // A duration of 0 means up to the end, and so does one that would carry the sum past
    // INT64_MAX. Start 10000000 with duration 20000000 ends at 30000000.
    const int64_t end = duration == 0 || duration > INT64_MAX - begin ? INT64_MAX : begin + duration;
    const asf::Status status = scheduler_->Restart(SeekStream(), begin, end);
    return status == asf::Status::kOk ? S_OK : OpenResultOf(status);
  });
}

HRESULT SyncReader::GetNextSample(WORD stream, INSSBuffer** sample, QWORD* time, QWORD* duration, DWORD* flags,
                                  DWORD* output, WORD* streamNumber) {
  return Guarded([&] {
    if (sample) *sample = nullptr;
    // Stream 0 asks for the next sample of any stream, so the caller must give at least one
    // pointer that tells which stream it came from.
    if (!time || (stream == 0 && !output && !streamNumber)) return E_INVALIDARG;
    const bool whole = sample != nullptr;
    // Sample, duration and flags are given together or not at all; without them the caller asks
    // for the time alone.
    if (whole != (duration != nullptr) || whole != (flags != nullptr)) return E_INVALIDARG;
    if (!open()) return NS_E_INVALID_REQUEST;
    std::optional<size_t> index;
    if (stream != 0) {
      index = IndexOf(stream);
      if (!index) return E_INVALIDARG;
      if (!scheduler_->IsSelected(*index)) return NS_E_INVALID_REQUEST;
    }
    DeliveredSample delivered;
    HRESULT hr = scheduler_->Next(index, whole, delivered);
    if (FAILED(hr)) return hr;
    if (whole) {
      // Decoded pictures and plain bytes arrive in different members and are moved into the
      // sample. The time, duration and flags are written only after this succeeds.
      hr = delivered.picture ? CreatePictureSample(std::move(delivered.picture), pool_, sample)
                             : CreateSampleBuffer(std::move(delivered.bytes), pool_, sample);
      if (FAILED(hr)) return hr;
      *duration = static_cast<QWORD>(delivered.duration);
      *flags = delivered.flags;
    }
    *time = static_cast<QWORD>(delivered.time);
    if (output) *output = static_cast<DWORD>(delivered.streamIndex);
    if (streamNumber) *streamNumber = streams_[delivered.streamIndex].number;
    return S_OK;
  });
}

HRESULT SyncReader::SetStreamsSelected(WORD count, WORD* streams, WMT_STREAM_SELECTION* selections) {
  return Guarded([&] {
    if (!open()) return NS_E_INVALID_REQUEST;
    if (count == 0) return S_OK;
    if (!streams || !selections) return E_INVALIDARG;
    std::vector<size_t> indexes;
    for (WORD i = 0; i < count; ++i) {
      std::optional<size_t> index = IndexOf(streams[i]);
      const WMT_STREAM_SELECTION s = selections[i];
      if (!index || (s != WMT_OFF && s != WMT_CLEANPOINT_ONLY && s != WMT_ON)) return E_INVALIDARG;
      indexes.push_back(*index);
    }
    // Applied in a second pass, so one unknown number or bad selection in the list leaves all
    // streams as they were.
    for (WORD i = 0; i < count; ++i) scheduler_->Select(indexes[i], selections[i]);
    return S_OK;
  });
}

HRESULT SyncReader::SetReadStreamSamples(WORD stream, BOOL compressed) {
  if (!open()) return NS_E_INVALID_REQUEST;
  std::optional<size_t> index = IndexOf(stream);
  if (!index) return E_INVALIDARG;
  scheduler_->SetCompressed(*index, compressed != FALSE);
  return S_OK;
}

// Each stream has an output, including those delivered in their stored form.
HRESULT SyncReader::GetOutputCount(DWORD* count) {
  if (!count) return E_INVALIDARG;
  if (!open()) return NS_E_INVALID_REQUEST;
  *count = static_cast<DWORD>(streams_.size());
  return S_OK;
}

HRESULT SyncReader::GetOutputProps(DWORD output, IWMOutputMediaProps** props) {
  if (!props) return E_INVALIDARG;
  *props = nullptr;
  if (!open()) return NS_E_INVALID_REQUEST;
  if (output >= outputTypes_.size()) return E_INVALIDARG;
  return CreateOutputMediaProps(outputTypes_[output], props);
}

HRESULT SyncReader::SetOutputProps(DWORD output, IWMOutputMediaProps* props) {
  return Guarded([&] {
    if (!props) return E_INVALIDARG;
    if (!open()) return NS_E_INVALID_REQUEST;
    if (output >= outputTypes_.size()) return E_INVALIDARG;
    DWORD size = 0;
    // The first call, without a buffer, only asks for the size; the second one fills the block.
    HRESULT hr = props->GetMediaType(nullptr, &size);
    if (FAILED(hr)) return hr;
    // `size` comes from the client's object, so it is bounded before anything is allocated from
    // it.
    if (size < sizeof(WM_MEDIA_TYPE) || size > sizeof(WM_MEDIA_TYPE) + MediaTypeBlock::kMaxClientFormat)
      return NS_E_INVALID_OUTPUT_FORMAT;
    // Rounded up to whole 8-byte words: 100 bytes take 13 words, or 104 bytes.
    std::vector<uint64_t> block((size + 7) / 8);  // aligned for the header
    auto* type = reinterpret_cast<WM_MEDIA_TYPE*>(block.data());
    DWORD given = size;
    hr = props->GetMediaType(type, &given);
    if (FAILED(hr)) return hr;
    // The format must lie inside what the properties handed over.
    const auto* base = reinterpret_cast<const uint8_t*>(block.data());
    const auto* format = reinterpret_cast<const uint8_t*>(type->pbFormat);
    // pbFormat and cbFormat were written by the client's object. The format must start behind the
    // header and end within `size`: with 88 bytes after the header, one starting right there may
    // have at most 88. An empty format's pointer is not looked at.
    if (type->cbFormat > 0 &&
        (format < base + sizeof(WM_MEDIA_TYPE) || format > base + size || type->cbFormat > base + size - format))
      return NS_E_INVALID_OUTPUT_FORMAT;
    MediaTypeBlock proposed;
    hr = MediaTypeBlock::FromClient(type, proposed);
    if (FAILED(hr)) return hr;
    return AcceptOutputType(proposed, outputTypes_[output]);
  });
}

HRESULT SyncReader::GetStreamNumberForOutput(DWORD output, WORD* stream) {
  if (!stream) return E_INVALIDARG;
  if (!open()) return NS_E_INVALID_REQUEST;
  if (output >= streams_.size()) return E_INVALIDARG;
  *stream = streams_[output].number;
  return S_OK;
}

// The profile methods answer a null pointer with E_POINTER, the reader's own methods with
// E_INVALIDARG.
HRESULT SyncReader::GetStreamCount(DWORD* count) {
  if (!count) return E_POINTER;
  if (!open()) return NS_E_INVALID_REQUEST;
  *count = static_cast<DWORD>(streams_.size());
  return S_OK;
}

HRESULT SyncReader::GetStream(DWORD index, IWMStreamConfig** config) {
  if (!config) return E_POINTER;
  *config = nullptr;
  if (!open()) return NS_E_INVALID_REQUEST;
  if (index >= streams_.size()) return E_INVALIDARG;
  const StreamDescription& d = streams_[index];
  return CreateStreamConfig(StreamConfigValues{d.number, d.streamType, d.bitrate}, config);
}

// Both results point to the same object, and the one reference belongs to `*reader`; `*object` is
// just a way to reach the class's own methods and must not be released as well.
HRESULT CreateReader(SyncReader** object, IWMSyncReader** reader) {
  IWMSyncReader* created = nullptr;
  HRESULT hr = qovcom::CreateComInstance<SyncReader>(ObjectCounts(), nullptr, IID_IWMSyncReader,
                                                     reinterpret_cast<void**>(&created));
  if (FAILED(hr)) return hr;
  *object = static_cast<SyncReader*>(created);
  *reader = created;
  return S_OK;
}

}  // namespace

HRESULT CreateSyncReaderOnMemory(std::vector<uint8_t> bytes, IWMSyncReader** reader) {
  if (!reader) return E_POINTER;
  *reader = nullptr;
  return Guarded([&] {
    SyncReader* object = nullptr;
    IWMSyncReader* created = nullptr;
    HRESULT hr = CreateReader(&object, &created);
    if (FAILED(hr)) return hr;
    hr = object->OpenSource(asf::MakeMemorySource(std::move(bytes)), nullptr);
    // The caller has not been given the reader yet, so the only reference is released here and
    // `*reader` stays null.
    if (FAILED(hr)) {
      created->Release();
      return hr;
    }
    *reader = created;
    return S_OK;
  });
}

}  // namespace wmf

// The new reader has no file: until Open succeeds, methods that need one answer
// NS_E_INVALID_REQUEST. The first two arguments are ignored.
HRESULT WMCreateSyncReader(IUnknown* /*reserved*/, DWORD /*rights*/, IWMSyncReader** reader) {
  if (!reader) return E_POINTER;
  wmf::SyncReader* object = nullptr;
  return wmf::CreateReader(&object, reader);
}
