#include "wmf_output_props.h"

#include <utility>

#include "qovcom/com_object.h"
#include "wmf_object_counts.h"

namespace wmf {
namespace {

class OutputMediaProps : public IWMOutputMediaProps {
 public:
  explicit OutputMediaProps(const MediaTypeBlock& type) : type_(type) {}

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IWMOutputMediaProps) return static_cast<IWMOutputMediaProps*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT GetType(GUID* type) override {
    if (!type) return E_INVALIDARG;
    *type = type_.majortype();
    return S_OK;
  }
  HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override { return type_.CopyTo(type, size); }
  HRESULT SetMediaType(WM_MEDIA_TYPE* type) override {
    MediaTypeBlock copy;
    HRESULT hr = MediaTypeBlock::FromClient(type, copy);
    if (SUCCEEDED(hr)) type_ = std::move(copy);
    return hr;
  }

 private:
  MediaTypeBlock type_;
};

}  // namespace

HRESULT CreateOutputMediaProps(const MediaTypeBlock& type, IWMOutputMediaProps** out) {
  // Construction copies the type; a failed allocation there comes back as E_OUTOFMEMORY.
  return qovcom::CreateComInstance<OutputMediaProps>(ObjectCounts(), nullptr, IID_IWMOutputMediaProps,
                                                     reinterpret_cast<void**>(out), type);
}

}  // namespace wmf
