#include "wmf_profile.h"

#include "qovcom/com_object.h"
#include "wmf_object_counts.h"

namespace wmf {
namespace {

class StreamConfig : public IWMStreamConfig {
 public:
  explicit StreamConfig(const StreamConfigValues& values) : values_(values) {}

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IWMStreamConfig) return static_cast<IWMStreamConfig*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT GetStreamNumber(WORD* number) override {
    if (!number) return E_POINTER;
    *number = values_.number;
    return S_OK;
  }
  HRESULT GetStreamType(GUID* type) override {
    if (!type) return E_POINTER;
    *type = values_.type;
    return S_OK;
  }
  HRESULT GetBitrate(DWORD* bitrate) override {
    if (!bitrate) return E_POINTER;
    *bitrate = values_.bitrate;
    return S_OK;
  }

 private:
  StreamConfigValues values_;
};

}  // namespace

HRESULT CreateStreamConfig(const StreamConfigValues& values, IWMStreamConfig** out) {
  return qovcom::CreateComInstance<StreamConfig>(ObjectCounts(), nullptr, IID_IWMStreamConfig,
                                                 reinterpret_cast<void**>(out), values);
}

}  // namespace wmf
