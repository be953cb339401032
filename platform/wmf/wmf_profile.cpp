// The stream configuration object: one StreamSettings behind the stream, media-props and
// property-vault interfaces. The reader's view of a file's streams uses the same object.
#include <cstring>

#include "qovcom_server/com_object.h"
#include "wmf_media_props.h"
#include "wmf_object_counts.h"
#include "wmf_profile_object.h"
#include "wmf_results.h"

namespace wmf {
namespace {

// {0E7B2C31-6F0A-4F3E-9C1B-5D2A8E4F7A10}: reaches the values of this layer's stream
// configurations; never handed to clients as an interface of its own.
constexpr IID IID_QovStreamSettings = {0x0E7B2C31, 0x6F0A, 0x4F3E, {0x9C, 0x1B, 0x5D, 0x2A, 0x8E, 0x4F, 0x7A, 0x10}};

// The largest property value SetProperty accepts: 65536 bytes.
constexpr DWORD kMaxPropertySize = 1u << 16;

// Three interfaces share one settings_ value, so a change made through one is seen through the
// others at once. Getters copy values out and setters check before they store, so a refused call
// leaves the settings as they were. The stream type has no setter; it is fixed by the settings the
// object is built from, and SetMediaType is held to it.
class StreamConfig : public IWMStreamConfig3, public IWMVideoMediaProps, public IWMPropertyVault {
 public:
  explicit StreamConfig(const StreamSettings& settings) : settings_(settings) {}

  void* InterfaceFor(REFIID iid) {
    // Each interface base carries its own IUnknown. COM compares objects by that pointer, so
    // IID_IUnknown must be answered through the same base every time.
    if (iid == IID_IUnknown || iid == IID_IWMStreamConfig || iid == IID_IWMStreamConfig2 || iid == IID_IWMStreamConfig3)
      return static_cast<IWMStreamConfig3*>(this);
    if (iid == IID_IWMMediaProps || iid == IID_IWMVideoMediaProps) return static_cast<IWMVideoMediaProps*>(this);
    if (iid == IID_IWMPropertyVault) return static_cast<IWMPropertyVault*>(this);
    // This is a plain pointer to the settings, not an interface: no methods may be called through
    // it, and it is valid only while the object lives. StreamSettingsOf is the way to reach it.
    if (iid == IID_QovStreamSettings) return &settings_;
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // IWMStreamConfig
  HRESULT GetStreamType(GUID* type) override { return Out(type, settings_.streamType); }
  HRESULT GetStreamNumber(WORD* number) override { return Out(number, settings_.number); }
  HRESULT SetStreamNumber(WORD number) override {
    settings_.number = number;
    return S_OK;
  }
  HRESULT GetStreamName(WCHAR* name, WORD* length) override { return CopyNameOut(settings_.streamName, name, length); }
  HRESULT SetStreamName(const WCHAR* name) override { return In(name, settings_.streamName); }
  HRESULT GetConnectionName(WCHAR* name, WORD* length) override {
    return CopyNameOut(settings_.connectionName, name, length);
  }
  HRESULT SetConnectionName(const WCHAR* name) override { return In(name, settings_.connectionName); }
  HRESULT GetBitrate(DWORD* bitrate) override { return Out(bitrate, settings_.bitrate); }
  HRESULT SetBitrate(DWORD bitrate) override {
    settings_.bitrate = bitrate;
    return S_OK;
  }
  HRESULT GetBufferWindow(DWORD* milliseconds) override { return Out(milliseconds, settings_.bufferWindow); }
  HRESULT SetBufferWindow(DWORD milliseconds) override {
    settings_.bufferWindow = milliseconds;
    return S_OK;
  }

  // IWMStreamConfig2
  HRESULT GetTransportType(WMT_TRANSPORT_TYPE* type) override { return Out(type, settings_.transport); }
  HRESULT SetTransportType(WMT_TRANSPORT_TYPE type) override {
    if (type != WMT_Transport_Type_Unreliable && type != WMT_Transport_Type_Reliable) return E_INVALIDARG;
    settings_.transport = type;
    return S_OK;
  }
  // No data unit extensions are kept: adding one fails, the count is zero, so no index is valid,
  // and removing them all succeeds with nothing to do.
  HRESULT AddDataUnitExtension(GUID, WORD, BYTE*, DWORD) override { return E_NOTIMPL; }
  HRESULT GetDataUnitExtensionCount(WORD* count) override { return Out(count, WORD{0}); }
  HRESULT GetDataUnitExtension(WORD, GUID*, WORD*, BYTE*, DWORD*) override { return E_INVALIDARG; }
  HRESULT RemoveAllDataUnitExtensions() override { return S_OK; }

  // IWMStreamConfig3
  HRESULT GetLanguage(WCHAR* language, WORD* length) override { return CopyNameOut(settings_.language, language, length); }
  HRESULT SetLanguage(const WCHAR* language) override { return In(language, settings_.language); }

  // IWMMediaProps and IWMVideoMediaProps
  HRESULT GetType(GUID* type) override { return Out(type, settings_.streamType); }
  HRESULT GetMediaType(WM_MEDIA_TYPE* type, DWORD* size) override { return settings_.mediaType.CopyTo(type, size); }
  HRESULT SetMediaType(WM_MEDIA_TYPE* type) override {
    // The client's type is first built into a local block and compared with the stream type, so a
    // rejected one leaves the stored media type in place.
    MediaTypeBlock block;
    if (const HRESULT hr = MediaTypeBlock::FromClient(type, block); FAILED(hr)) return hr;
    if (block.majortype() != settings_.streamType) return E_INVALIDARG;
    settings_.mediaType = std::move(block);
    return S_OK;
  }
  HRESULT GetMaxKeyFrameSpacing(LONGLONG* spacing) override { return Out(spacing, settings_.maxKeyFrameSpacing); }
  HRESULT SetMaxKeyFrameSpacing(LONGLONG spacing) override {
    // Zero is accepted; only negative spacings are refused.
    if (spacing < 0) return E_INVALIDARG;
    settings_.maxKeyFrameSpacing = spacing;
    return S_OK;
  }
  HRESULT GetQuality(DWORD* quality) override { return Out(quality, settings_.quality); }
  HRESULT SetQuality(DWORD quality) override {
    if (quality > 100) return E_INVALIDARG;
    settings_.quality = quality;
    return S_OK;
  }

  // IWMPropertyVault
  HRESULT GetPropertyCount(DWORD* count) override { return Out(count, static_cast<DWORD>(settings_.properties.size())); }
  HRESULT GetPropertyByName(const WCHAR* name, WMT_ATTR_DATATYPE* type, BYTE* value, DWORD* size) override {
    if (!name) return E_POINTER;
    const StreamProperty* property = settings_.FindProperty(name);
    if (!property) return NS_E_UNSUPPORTED_PROPERTY;
    return CopyValueOut(*property, type, value, size);
  }
  HRESULT SetProperty(const WCHAR* name, WMT_ATTR_DATATYPE type, BYTE* value, DWORD size) override {
    if (!name) return E_POINTER;
    // A null value is allowed with size 0 and stores an empty value, for types without a fixed
    // size below. An empty name is refused.
    if ((size > 0 && !value) || size > kMaxPropertySize || !*name) return E_INVALIDARG;
    // A BOOL is passed as four bytes, like a DWORD, so a one-byte boolean is refused.
    if ((type == WMT_TYPE_DWORD || type == WMT_TYPE_BOOL) && size != sizeof(DWORD)) return E_INVALIDARG;
    if (type < WMT_TYPE_DWORD || type > WMT_TYPE_GUID) return E_INVALIDARG;
    settings_.SetProperty(name, type, std::vector<uint8_t>(value, value + size));
    return S_OK;
  }
  HRESULT GetPropertyByIndex(DWORD index, WCHAR* name, DWORD* nameLength, WMT_ATTR_DATATYPE* type, BYTE* value,
                             DWORD* size) override {
    // Indexes follow the order of the properties vector: with three properties, 2 is the last
    // valid index.
    if (index >= settings_.properties.size()) return E_INVALIDARG;
    const StreamProperty& property = settings_.properties[index];
    // The name goes first; if it cannot be delivered, the type, value and size are left untouched.
    if (const HRESULT hr = CopyNameOut(property.name, name, nameLength); FAILED(hr)) return hr;
    return CopyValueOut(property, type, value, size);
  }
  HRESULT CopyPropertiesFrom(IWMPropertyVault* source) override {
    // The source has to be a configuration whose settings can be reached through
    // IID_QovStreamSettings; implementing IWMPropertyVault alone is not enough.
    const StreamSettings* other = StreamSettingsOf(source);
    if (!other) return E_INVALIDARG;
    // Replaces the whole list instead of merging, so properties missing from the source disappear
    // here.
    settings_.properties = other->properties;
    return S_OK;
  }
  HRESULT Clear() override {
    settings_.properties.clear();
    return S_OK;
  }

 private:
  // T is deduced from both arguments and must agree, which is why callers write WORD{0} or cast a
  // size to DWORD.
  template <class T>
  static HRESULT Out(T* out, const T& value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
  // Stores a copy up to the terminating zero, so the caller keeps its own string. An empty string
  // is accepted and empties the field.
  static HRESULT In(const WCHAR* text, std::u16string& field) {
    if (!text) return E_POINTER;
    field = text;
    return S_OK;
  }
  // Serves the usual two calls: with a null value it reports just the type and size, and with a
  // buffer it copies the bytes too. For a 16-byte value and *size 8, it sets *size to 16, copies
  // nothing and returns ASF_E_BUFFERTOOSMALL; the type is filled in even then.
  static HRESULT CopyValueOut(const StreamProperty& property, WMT_ATTR_DATATYPE* type, BYTE* value, DWORD* size) {
    if (!type || !size) return E_POINTER;
    const auto needed = static_cast<DWORD>(property.value.size());
    *type = property.type;
    if (value && *size < needed) {
      *size = needed;
      return ASF_E_BUFFERTOOSMALL;
    }
    // An empty vector may have a null data pointer, so memcpy is skipped for it.
    if (value && needed > 0) std::memcpy(value, property.value.data(), needed);
    *size = needed;
    return S_OK;
  }

  StreamSettings settings_;
};

}  // namespace

// The new object holds its own copy, so later changes to `settings` do not reach it.
HRESULT CreateStreamConfigFrom(const StreamSettings& settings, IWMStreamConfig** out) {
  if (!out) return E_POINTER;
  return qovcom::CreateComInstance<StreamConfig>(ObjectCounts(), nullptr, IID_IWMStreamConfig,
                                                 reinterpret_cast<void**>(out), settings);
}

// The pointer leads to the live settings, not a copy: writing through it changes the configuration
// without the setters' checks. Callers must keep `config` referenced while using it and be ready
// for null.
StreamSettings* StreamSettingsOf(IUnknown* config) {
  return ValuesBehind<StreamSettings>(config, IID_QovStreamSettings);
}

// Only the number, type and bitrate come from `values`; the remaining fields keep the defaults of
// StreamSettings.
HRESULT CreateStreamConfig(const StreamConfigValues& values, IWMStreamConfig** out) {
  StreamSettings settings;
  settings.number = values.number;
  settings.streamType = values.type;
  settings.bitrate = values.bitrate;
  return CreateStreamConfigFrom(settings, out);
}

}  // namespace wmf
