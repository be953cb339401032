/*
 * Implements the writer behind IWMWriter: a profile becomes a list of inputs, and what their
 * encoders produce goes through one muxer into a file. A client sets the profile and the file
 * name, may then change input types, and calls BeginWriting, WriteSample for each sample and
 * EndWriting. The flag writing_ separates the two phases: settings are refused while it is on,
 * samples while it is off. The first failure of an encoder or the muxer is kept in failure_, which
 * later samples and EndWriting return.
 */
#include "wmf_writer.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "asf_muxer.h"
#include "qovcom_server/com_object.h"
#include "qovcom/utf_text.h"
#include "wmf_input_props.h"
#include "wmf_object_counts.h"
#include "wmf_results.h"
#include "wmf_writer_profile.h"
#include "wmf_writer_profile_from_profile.h"
#include "wmf_writer_results.h"
#include "wmf_writer_stream.h"

namespace wmf {
namespace {

// How SetWriterProfile reaches the writer behind an IWMWriter. Our own interface.
// {6B1C3E52-0D7A-4B8E-9A41-3F2C7D95E1A4}
inline constexpr IID IID_IQovWriterProfileTarget = {0x6B1C3E52, 0x0D7A, 0x4B8E, {0x9A, 0x41, 0x3F, 0x2C, 0x7D, 0x95, 0xE1, 0xA4}};

struct IQovWriterProfileTarget : IUnknown {
  virtual HRESULT SetWriterProfile(const WriterProfile& profile) = 0;
};

// One input: the profile stream it feeds, its media type, and while writing its encoder.
struct WriterInput {
  WriterStreamSpec spec;
  // Stays unchanged once the profile is set: SetInputProps checks and derives from this plan, so
  // an input type set earlier has no influence on the next one.
  WriterStreamPlan profilePlan;  // as the profile has it
  WriterStreamPlan plan;         // as the input type makes it (the frame time)
  MediaTypeBlock inputType;
  // Null outside writing; the encoders opened to try out settings are discarded at once.
  std::unique_ptr<StreamEncoder> encoder;
};

// Samples larger than this are refused: no picture or block of sound comes near it.
constexpr DWORD kMaxSampleSize = 256u << 20;

asf::Guid NewFileId() {
  std::random_device random;
  asf::Guid id;
  for (uint8_t& b : id.bytes) b = static_cast<uint8_t>(random());
  return id;
}

// 100-ns units since 1601-01-01.
uint64_t Now() {
  // Microseconds times 10 are 100-ns units; the constant added moves the start from 1970 back to
  // 1601.
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since1970).count()) * 10 +
         116444736000000000ull;
}

// About 10 ms of the file's data per packet, within the sizes that every reader takes.
uint32_t PacketSizeFor(const std::vector<asf::MuxStreamInfo>& streams) {
  uint64_t bitrate = 0;
  for (const asf::MuxStreamInfo& s : streams) bitrate += s.bitrate;
  // Bits per second over 8 over 100 are the bytes of 10 ms: 8,000,000 bit/s gives 10,000 bytes,
  // while 1,000,000 bit/s gives 1,250, raised to 3,200. The upper limit takes effect above 51.2
  // Mbit/s.
  return static_cast<uint32_t>(std::clamp<uint64_t>(bitrate / 8 / 100, 3200, 64000));
}

class Writer : public IWMWriter, public IQovWriterProfileTarget {
 public:
  void* InterfaceFor(REFIID iid) {
    // Both bases derive from IUnknown, so a plain cast to it would be ambiguous, and COM wants the
    // same IUnknown pointer on every query: it is answered through IWMWriter. The casts must be
    // made here, since a void* can no longer be adjusted to the right base.
    if (iid == IID_IUnknown || iid == IID_IWMWriter) return static_cast<IWMWriter*>(this);
    if (iid == IID_IQovWriterProfileTarget) return static_cast<IQovWriterProfileTarget*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT SetProfile(IWMProfile* profile) override {
    if (!profile) return E_POINTER;
    if (writing_) return NS_E_INVALID_REQUEST;
    WriterProfile read;
    if (HRESULT hr = WriterProfileFromProfile(profile, read); FAILED(hr)) return hr;
    return SetWriterProfile(read);
  }

  HRESULT SetWriterProfile(const WriterProfile& profile) override {
    if (writing_) return NS_E_INVALID_REQUEST;
    if (profile.streams.empty()) return E_INVALIDARG;
    // Built aside and moved into inputs_ only when each stream has passed, so a refused profile
    // leaves the previous one in force. An accepted one also replaces the input types set before.
    std::vector<WriterInput> inputs;
    bool seen[128] = {};
    try {
      for (const WriterStreamSpec& spec : profile.streams) {
        // The range is tested first because the number then indexes `seen`; 127 is the highest
        // accepted, and a repeated number is refused.
        if (spec.streamNumber == 0 || spec.streamNumber > 127 || seen[spec.streamNumber]) return E_INVALIDARG;
        seen[spec.streamNumber] = true;
        WriterInput input;
        input.spec = spec;
        if (HRESULT hr = PlanStream(spec, input.profilePlan); FAILED(hr)) return hr;
        input.plan = input.profilePlan;
        input.inputType = DefaultInputType(input.plan);
        // The codec's own limits (sizes, rates, bitrates) are found out now rather than when
        // writing begins.
        if (!OpenStreamEncoder(input.spec, input.plan, input.inputType)) return NS_E_INVALID_OUTPUT_FORMAT;
        inputs.push_back(std::move(input));
      }
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    inputs_ = std::move(inputs);
    return S_OK;
  }

  HRESULT SetOutputFilename(const WCHAR* fileName) override {
    if (!fileName) return E_POINTER;
    if (writing_) return NS_E_INVALID_REQUEST;
    // Only the name is checked and kept here; the file itself is opened in BeginWriting.
    std::optional<std::string> path = qovcom::Utf16ToUtf8(fileName);
    if (!path || path->empty()) return E_INVALIDARG;
    path_ = std::move(*path);
    return S_OK;
  }

  HRESULT GetInputCount(DWORD* count) override {
    if (!count) return E_POINTER;
    if (inputs_.empty()) return NS_E_INVALID_REQUEST;
    *count = static_cast<DWORD>(inputs_.size());
    return S_OK;
  }

  HRESULT GetInputProps(DWORD input, IWMInputMediaProps** props) override {
    if (!props) return E_POINTER;
    if (input >= inputs_.size()) return E_INVALIDARG;
    return CreateInputMediaProps(inputs_[input].inputType, props);
  }

  HRESULT SetInputProps(DWORD input, IWMInputMediaProps* props) override {
    if (writing_) return NS_E_INVALID_REQUEST;
    if (input >= inputs_.size()) return E_INVALIDARG;
    MediaTypeBlock type;
    if (HRESULT hr = MediaTypeOfProps(props, type); FAILED(hr)) return hr;
    WriterInput& target = inputs_[input];
    if (HRESULT hr = AcceptInputType(target.profilePlan, type); FAILED(hr)) return hr;
    // The target is not touched until the checks are over, so a refused type leaves the input as
    // it was. A trial encoder is opened only when the frame time differs from the one accepted
    // last.
    WriterStreamPlan plan = PlanForInput(target.profilePlan, type);
    try {
      // A frame time the codec cannot take is refused now rather than when writing begins.
      if (plan.video() && plan.frameDuration != target.plan.frameDuration &&
          !OpenStreamEncoder(target.spec, plan, type))
        return NS_E_INVALID_INPUT_FORMAT;
      target.inputType = std::move(type);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    target.plan = plan;
    return S_OK;
  }

  HRESULT BeginWriting() override {
    if (writing_ || inputs_.empty() || path_.empty()) return NS_E_INVALID_REQUEST;
    std::vector<asf::MuxStreamInfo> streams;
    asf::MuxFileInfo file;
    for (WriterInput& input : inputs_) {
      // The encoder is opened before its stream is described, because MuxInfoOf is handed the
      // encoder, and a WMV encoder has its extradata only once open.
      input.encoder = OpenStreamEncoder(input.spec, input.plan, input.inputType);
      if (!input.encoder) {
        DropEncoders();
        return NS_E_INVALID_INPUT_FORMAT;
      }
      streams.push_back(MuxInfoOf(input.spec, input.plan, *input.encoder));
      // The file's preroll is the largest buffer window of its streams: windows of 3000 and 5000
      // ms give 5000.
      file.prerollMs = std::max(file.prerollMs, input.spec.bufferWindowMs);
    }
    file.fileId = NewFileId();
    file.creationDate = Now();
    // Has to come before the muxer is opened, as that call moves `streams` away.
    file.packetSize = PacketSizeFor(streams);
    const asf::MuxResult opened = muxer_.Open(path_, file, std::move(streams));
    if (opened != asf::MuxResult::kOk) {
      DropEncoders();
      return opened == asf::MuxResult::kCannotCreate ? NS_E_FILE_OPEN_FAILED : NS_E_FILE_WRITE;
    }
    writing_ = true;
    // Cleared for each file, so that a failure in the previous one does not refuse the samples of
    // this one.
    failure_ = S_OK;
    return S_OK;
  }

  HRESULT EndWriting() override {
    if (!writing_) return NS_E_INVALID_REQUEST;
    // After an earlier failure the loop ends at once and the muxer's Finish is skipped, but the
    // clean-up below still runs. The writer therefore leaves the writing state whatever the
    // result, with its inputs and path kept for another BeginWriting.
    HRESULT result = failure_;
    std::vector<EncodedObject> objects;
    for (WriterInput& input : inputs_) {
      if (FAILED(result)) break;
      objects.clear();
      // Encoders may hold back objects of samples already written; they have to be stored before
      // the muxer finishes the file.
      result = input.encoder->Finish(objects);
      if (SUCCEEDED(result)) result = Store(input, objects);
    }
    // A file whose last samples were lost is left as it stands, announced as unfinished.
    if (SUCCEEDED(result) && muxer_.Finish() != asf::MuxResult::kOk) result = NS_E_FILE_WRITE;
    muxer_.Abandon();
    DropEncoders();
    writing_ = false;
    return result;
  }

  HRESULT AllocateSample(DWORD size, INSSBuffer** sample) override {
    if (!sample) return E_POINTER;
    if (size > kMaxSampleSize) return E_OUTOFMEMORY;
    // Samples are a picture or a block of sound each, allocated for every write: their storage
    // is reused (its contents are the client's to fill).
    try {
      return CreateSampleBuffer(samplePool_->Take(size), samplePool_, sample);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT WriteSample(DWORD input, QWORD time, DWORD /*flags*/, INSSBuffer* sample) override {
    if (!sample) return E_POINTER;
    if (!writing_) return NS_E_INVALID_REQUEST;
    if (input >= inputs_.size()) return E_INVALIDARG;
    if (FAILED(failure_)) return failure_;
    // Half the signed range keeps the cast below from going negative and leaves room for sums made
    // with the time, such as the half frame WmvEncoder::Write adds for rounding.
    if (time > static_cast<QWORD>(INT64_MAX / 2)) return E_INVALIDARG;
    BYTE* bytes = nullptr;
    DWORD length = 0;
    // A null pointer is accepted with length 0 and reaches the encoder as an empty span.
    if (FAILED(sample->GetBufferAndLength(&bytes, &length)) || (!bytes && length)) return E_INVALIDARG;
    if (length > kMaxSampleSize) return E_INVALIDARG;
    WriterInput& target = inputs_[input];
    std::vector<EncodedObject> objects;
    try {
      const HRESULT encoded = target.encoder->Write(std::span<const uint8_t>(bytes, length), static_cast<int64_t>(time), objects);
      // A refused sample leaves the stream as it was; a failing encoder ends the file.
      if (encoded == E_INVALIDARG) return encoded;
      if (FAILED(encoded)) return failure_ = encoded;
    } catch (const std::bad_alloc&) {
      // The encoder may have been stopped midway through the sample, so this failure is kept too
      // and ends the file.
      return failure_ = E_OUTOFMEMORY;
    }
    return Store(target, objects);
  }

 private:
  // The objects may stem from earlier samples than the one just written, so times and durations
  // are taken from them and not from the call. Used by WriteSample and EndWriting alike; a failed
  // write is recorded in failure_ here.
  HRESULT Store(const WriterInput& input, const std::vector<EncodedObject>& objects) {
    for (const EncodedObject& object : objects) {
      asf::MuxObject mux;
      // Fits in a byte, since SetWriterProfile admits only 1 to 127.
      mux.streamNumber = static_cast<uint8_t>(input.spec.streamNumber);
      mux.time = object.time;
      mux.keyFrame = object.keyFrame;
      mux.data = object.data;
      if (muxer_.Write(mux, object.duration) != asf::MuxResult::kOk) return failure_ = NS_E_FILE_WRITE;
    }
    return S_OK;
  }
  void DropEncoders() {
    for (WriterInput& input : inputs_) input.encoder.reset();
  }

  std::vector<WriterInput> inputs_;
  std::shared_ptr<BufferPool> samplePool_ = std::make_shared<BufferPool>();
  std::string path_;
  asf::Muxer muxer_;
  bool writing_ = false;
  HRESULT failure_ = S_OK;  // the first failure while writing; later samples get it too
};

}  // namespace

HRESULT SetWriterProfile(IWMWriter* writer, const WriterProfile& profile) {
  if (!writer) return E_POINTER;
  IQovWriterProfileTarget* target = nullptr;
  // Asking for the private interface, rather than casting, means that a foreign IWMWriter without
  // it is answered with E_INVALIDARG. The query adds a reference, which is released once the
  // profile is set.
  if (FAILED(writer->QueryInterface(IID_IQovWriterProfileTarget, reinterpret_cast<void**>(&target))) || !target)
    return E_INVALIDARG;
  const HRESULT hr = target->SetWriterProfile(profile);
  target->Release();
  return hr;
}

}  // namespace wmf

HRESULT WMCreateWriter(IUnknown* /*reserved*/, IWMWriter** writer) {
  if (!writer) return E_POINTER;
  return qovcom::CreateComInstance<wmf::Writer>(wmf::ObjectCounts(), nullptr, IID_IWMWriter,
                                                reinterpret_cast<void**>(writer));
}
