// The object behind the reader's output properties and the writer's input properties: both
// hold one media type that the client reads and replaces before handing it back.
#pragma once

#include <type_traits>
#include <utility>

#include "qovcom/unknown.h"
#include "wmf_media_props.h"
#include "wmf_media_type_block.h"

namespace wmf {

template <class Interface, const IID& kInterfaceId>
class MediaPropsObject : public Interface {
 public:
  explicit MediaPropsObject(const MediaTypeBlock& type) : type_(type) {}

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == kInterfaceId) return static_cast<Interface*>(this);
    if constexpr (std::is_base_of_v<IWMMediaProps, Interface>)
      if (iid == IID_IWMMediaProps) return static_cast<Interface*>(this);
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

}  // namespace wmf
