// Stand-ins for the objects a WMVFile holds, each of which writes its name into a shared log
// when its last reference goes (the frame converter when it is destroyed), so that a test can
// see what the object released and in which order. The reader stand-in runs a hook inside Open,
// which lets a test act while a method of the WMVFile holds its lock.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frameconv/frame_converter.h"
#include "qovwmv/audio_converter.h"
#include "qovwmv/mpeg2_decoder.h"
#include "wmf_profile_manager.h"
#include "wmf_results.h"
#include "wmf_sync_reader.h"
#include "wmf_writer.h"

namespace wmvfile_test {

using ReleaseLog = std::vector<std::string>;

// Reference counting for a stand-in of interface I (answering IUnknown and `iid`); the final
// release logs `name` and deletes the object.
template <class I>
class Recorded : public I {
 public:
  Recorded(std::string name, ReleaseLog* log, const IID& iid) : name_(std::move(name)), log_(log), iid_(iid) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == iid_) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      if (log_) log_->push_back(name_);
      delete this;
    }
    return left;
  }

 protected:
  virtual ~Recorded() = default;

 private:
  std::string name_;
  ReleaseLog* log_;
  IID iid_;
  ULONG refs_ = 1;  // the creator's reference
};

// The same for a dual interface: the IDispatch half answers nothing.
template <class I>
class RecordedDispatch : public Recorded<I> {
 public:
  using Recorded<I>::Recorded;
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
};

class FakeAudioConverter final : public RecordedDispatch<IAudioConverter> {
 public:
  explicit FakeAudioConverter(ReleaseLog* log) : RecordedDispatch("audioConverter", log, IID_IAudioConverter) {}
  HRESULT Flush(SAFEARRAY**) override { return E_NOTIMPL; }
  HRESULT Reset(LONG) override { return S_OK; }
  HRESULT Convert(SAFEARRAY*, SAFEARRAY**) override { return E_NOTIMPL; }
  HRESULT GetOutputFormat(LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT GetPendingFrames(LONG*) override { return E_NOTIMPL; }
  HRESULT SetOutputFormat(LONG, LONG, LONG, LONG) override { return S_OK; }
};

class FakeMpeg2Decoder final : public RecordedDispatch<IMpeg2VideoDecoder> {
 public:
  explicit FakeMpeg2Decoder(ReleaseLog* log) : RecordedDispatch("mpeg2Decoder", log, IID_IMpeg2VideoDecoder) {}
  HRESULT GetWidth(LONG*) override { return E_NOTIMPL; }
  HRESULT GetHeight(LONG*) override { return E_NOTIMPL; }
  HRESULT GetColorSpace(LONG*) override { return E_NOTIMPL; }
  HRESULT GetCodecType(LONG*) override { return E_NOTIMPL; }
  HRESULT Start() override { return S_OK; }
  HRESULT Decode(SAFEARRAY**, SAFEARRAY**) override { return E_NOTIMPL; }
  HRESULT Stop() override { return S_OK; }
  HRESULT SetParam(BSTR, VARIANT) override { return S_OK; }
  HRESULT GetParam(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetProfile(LONG*) override { return E_NOTIMPL; }
  HRESULT GetLevel(LONG*) override { return E_NOTIMPL; }
  HRESULT GetFrameRate(double*) override { return E_NOTIMPL; }
  HRESULT GetBitrate(LONG*) override { return E_NOTIMPL; }
  HRESULT GetProgressive(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT GetPictureCount(LONG*) override { return E_NOTIMPL; }
  HRESULT GetPictureType(LONG*) override { return E_NOTIMPL; }
};

// A reader that opens nothing: Open runs the hook (when set) and fails as for a missing file.
class HookReader final : public Recorded<IWMSyncReader> {
 public:
  HookReader(std::string name, ReleaseLog* log, std::function<void()> onOpen = nullptr)
      : Recorded(std::move(name), log, IID_IWMSyncReader), onOpen_(std::move(onOpen)) {}
  HRESULT Open(const OLECHAR*) override {
    if (onOpen_) onOpen_();
    return NS_E_FILE_NOT_FOUND;
  }
  HRESULT Close() override { return NS_E_INVALID_REQUEST; }
  HRESULT SetRange(QWORD, LONGLONG) override { return NS_E_INVALID_REQUEST; }
  HRESULT GetNextSample(WORD, INSSBuffer**, QWORD*, QWORD*, DWORD*, DWORD*, WORD*) override {
    return NS_E_INVALID_REQUEST;
  }
  HRESULT SetStreamsSelected(WORD, WORD*, WMT_STREAM_SELECTION*) override { return NS_E_INVALID_REQUEST; }
  HRESULT SetReadStreamSamples(WORD, BOOL) override { return NS_E_INVALID_REQUEST; }
  HRESULT GetOutputCount(DWORD*) override { return NS_E_INVALID_REQUEST; }
  HRESULT GetOutputProps(DWORD, IWMOutputMediaProps**) override { return NS_E_INVALID_REQUEST; }
  HRESULT SetOutputProps(DWORD, IWMOutputMediaProps*) override { return NS_E_INVALID_REQUEST; }
  HRESULT GetStreamNumberForOutput(DWORD, WORD*) override { return NS_E_INVALID_REQUEST; }

 private:
  std::function<void()> onOpen_;
};

// A writer that counts how often writing was ended.
class FakeWriter final : public Recorded<IWMWriter> {
 public:
  FakeWriter(ReleaseLog* log, int* endWritingCalls)
      : Recorded("writer", log, IID_IWMWriter), endWritingCalls_(endWritingCalls) {}
  HRESULT SetProfile(IWMProfile*) override { return E_NOTIMPL; }
  HRESULT SetOutputFilename(const WCHAR*) override { return E_NOTIMPL; }
  HRESULT GetInputCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT GetInputProps(DWORD, IWMInputMediaProps**) override { return E_NOTIMPL; }
  HRESULT SetInputProps(DWORD, IWMInputMediaProps*) override { return E_NOTIMPL; }
  HRESULT BeginWriting() override { return E_NOTIMPL; }
  HRESULT EndWriting() override {
    ++*endWritingCalls_;
    return S_OK;
  }
  HRESULT AllocateSample(DWORD, INSSBuffer**) override { return E_NOTIMPL; }
  HRESULT WriteSample(DWORD, QWORD, DWORD, INSSBuffer*) override { return E_NOTIMPL; }

 private:
  int* endWritingCalls_;
};

class FakeProfileManager final : public Recorded<IWMProfileManager> {
 public:
  explicit FakeProfileManager(ReleaseLog* log) : Recorded("profileManager", log, IID_IWMProfileManager) {}
  HRESULT CreateEmptyProfile(WMT_VERSION, IWMProfile**) override { return E_NOTIMPL; }
  HRESULT LoadProfileByData(const WCHAR*, IWMProfile**) override { return E_NOTIMPL; }
  HRESULT SaveProfile(IWMProfile*, WCHAR*, DWORD*) override { return E_NOTIMPL; }
};

class FakeProfile final : public Recorded<IWMProfile> {
 public:
  explicit FakeProfile(ReleaseLog* log) : Recorded("wmProfile", log, IID_IWMProfile) {}
  HRESULT GetStreamCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT GetStream(DWORD, IWMStreamConfig**) override { return E_NOTIMPL; }
};

// A frame converter that logs its destruction.
class RecordingConverter final : public frameconv::CFrameConverter {
 public:
  explicit RecordingConverter(ReleaseLog* log) : log_(log) {}
  ~RecordingConverter() override { log_->push_back("frameConverter"); }

 private:
  ReleaseLog* log_;
};

}  // namespace wmvfile_test
