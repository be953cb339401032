// A writer of the tests' own for profile selection: it keeps the profile it is given, offers a
// list of inputs with the media types a test lays out, writes every call it receives into a
// log, and fails the one call a test names.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qovcom/com_ptr.h"
#include "recording_components.h"
#include "wmf_results.h"
#include "wmf_writer.h"

namespace wmvfile_test {

// One writer input: its major type and the format block of its media type. `claimedFormatSize`
// (when not 0) is the cbFormat the media type states, which may be more than it holds.
struct FakeInput {
  GUID majorType{};
  std::vector<uint8_t> format;
  ULONG claimedFormatSize = 0;
};

inline std::vector<uint8_t> WaveFormatBlock(WORD channels, DWORD rate) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = 1;
  wave.nChannels = channels;
  wave.nSamplesPerSec = rate;
  wave.wBitsPerSample = 16;
  wave.nBlockAlign = static_cast<WORD>(channels * 2);
  wave.nAvgBytesPerSec = rate * wave.nBlockAlign;
  std::vector<uint8_t> block(sizeof wave);
  std::memcpy(block.data(), &wave, sizeof wave);
  return block;
}

inline std::vector<uint8_t> VideoInfoBlock(LONG width, LONG height) {
  VIDEOINFOHEADER info{};
  info.AvgTimePerFrame = 333333;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  std::vector<uint8_t> block(sizeof info);
  std::memcpy(block.data(), &info, sizeof info);
  return block;
}

using CallLog = std::vector<std::string>;

class FakeInputProps final : public Recorded<IWMInputMediaProps> {
 public:
  FakeInputProps(FakeInput input, CallLog* calls, std::string failing)
      : Recorded("inputProps", nullptr, IID_IWMInputMediaProps), input_(std::move(input)), calls_(calls),
        failing_(std::move(failing)) {}
  HRESULT GetType(GUID* type) override {
    if (Fails("GetType")) return E_FAIL;
    *type = input_.majorType;
    return S_OK;
  }
  HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override {
    if (Fails("GetMediaType")) return E_FAIL;
    const DWORD needed = static_cast<DWORD>(sizeof(WM_MEDIA_TYPE) + input_.format.size());
    if (!type) {
      *size = needed;
      return S_OK;
    }
    if (*size < needed) return ASF_E_BUFFERTOOSMALL;
    *type = WM_MEDIA_TYPE{};
    type->majortype = input_.majorType;
    type->cbFormat = input_.claimedFormatSize ? input_.claimedFormatSize : static_cast<ULONG>(input_.format.size());
    type->pbFormat = reinterpret_cast<BYTE*>(type + 1);
    if (!input_.format.empty()) std::memcpy(type->pbFormat, input_.format.data(), input_.format.size());
    return S_OK;
  }
  HRESULT SetMediaType(WM_MEDIA_TYPE*) override { return E_NOTIMPL; }

 private:
  bool Fails(const char* call) {
    calls_->push_back(call);
    return failing_ == call;
  }
  FakeInput input_;
  CallLog* calls_;
  std::string failing_;
};

class ProfileWriter final : public Recorded<IWMWriter> {
 public:
  // `failing` names the call that fails ("SetProfile", "GetInputCount", "GetInputProps",
  // "GetType", "GetMediaType"); empty: none.
  ProfileWriter(std::vector<FakeInput> inputs, CallLog* calls, std::string failing = {})
      : Recorded("writer", nullptr, IID_IWMWriter), inputs_(std::move(inputs)), calls_(calls),
        failing_(std::move(failing)) {}

  // The profile last set, held by the writer's own reference.
  IWMProfile* profile() const { return profile_.Get(); }

  HRESULT SetProfile(IWMProfile* profile) override {
    if (Fails("SetProfile")) return E_FAIL;
    profile_ = ComPtr<IWMProfile>(profile);
    return S_OK;
  }
  HRESULT GetInputCount(DWORD* count) override {
    if (Fails("GetInputCount")) return E_FAIL;
    *count = static_cast<DWORD>(inputs_.size());
    return S_OK;
  }
  HRESULT GetInputProps(DWORD input, IWMInputMediaProps** props) override {
    if (Fails("GetInputProps")) return E_FAIL;
    if (input >= inputs_.size()) return E_INVALIDARG;
    *props = new FakeInputProps(inputs_[input], calls_, failing_);
    return S_OK;
  }
  HRESULT SetOutputFilename(const WCHAR*) override { return E_NOTIMPL; }
  HRESULT SetInputProps(DWORD, IWMInputMediaProps*) override { return E_NOTIMPL; }
  HRESULT BeginWriting() override { return E_NOTIMPL; }
  HRESULT EndWriting() override { return E_NOTIMPL; }
  HRESULT AllocateSample(DWORD, INSSBuffer**) override { return E_NOTIMPL; }
  HRESULT WriteSample(DWORD, QWORD, DWORD, INSSBuffer*) override { return E_NOTIMPL; }

 private:
  bool Fails(const char* call) {
    calls_->push_back(call);
    return failing_ == call;
  }
  std::vector<FakeInput> inputs_;
  CallLog* calls_;
  std::string failing_;
  ComPtr<IWMProfile> profile_;
};

}  // namespace wmvfile_test
