/*
 * Copies an IWMProfile, read through its COM interfaces, into a plain WriterProfile.
 * WriterProfileFromProfile walks the streams by index and hands each configuration to ReadStream,
 * which reads the required parts and passes the optional ones to small helpers. Offered tells a
 * part that is absent, which counts as success and leaves a default, from a real failure, which
 * ends the whole read.
 */
#include "wmf_writer_profile_from_profile.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "qovcom/com_ptr.h"
#include "wmf_input_props.h"
#include "wmf_media_props.h"
#include "wmf_results.h"

namespace wmf {
namespace {

// A part of a profile that its objects may not offer.
bool Offered(HRESULT hr) { return hr != E_NOTIMPL && hr != E_NOINTERFACE; }

// A name under the two-call protocol: the length first, then the text; "" when not offered.
template <class Object, class Length>
HRESULT ReadName(Object* object, HRESULT (Object::*get)(WCHAR*, Length*), std::u16string& name) {
  Length length = 0;
  HRESULT hr = (object->*get)(nullptr, &length);
  if (!Offered(hr)) return S_OK;
  if (FAILED(hr)) return hr;
  if (length == 0) {
    name.clear();
    return S_OK;
  }
  // Filling a local string keeps `name` as it was when the second call fails; `length` goes back
  // in as the room available.
  std::u16string text(length, u'\0');
  if (FAILED(hr = (object->*get)(text.data(), &length))) return hr;
  // The text ends at its NUL, which a well-behaved object puts within the length it gave.
  if (const size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  name = std::move(text);
  return S_OK;
}

// A 4-byte DWORD or BOOL property of the vault; nothing for a property never set.
HRESULT ReadDwordProperty(IWMPropertyVault* vault, std::u16string_view name, bool& present, DWORD& value) {
  present = false;
  const std::u16string key(name);
  WMT_ATTR_DATATYPE type = WMT_TYPE_DWORD;
  DWORD size = 0;
  HRESULT hr = vault->GetPropertyByName(key.c_str(), &type, nullptr, &size);
  if (hr == NS_E_UNSUPPORTED_PROPERTY || !Offered(hr)) return S_OK;
  if (FAILED(hr)) return hr;
  // A property of another type or size is treated like one never set, not as an error. The size
  // test also means the second call is only made for a value that fits `bytes`.
  if ((type != WMT_TYPE_DWORD && type != WMT_TYPE_BOOL) || size != sizeof(DWORD)) return S_OK;
  DWORD bytes = 0;
  size = sizeof bytes;
  if (FAILED(hr = vault->GetPropertyByName(key.c_str(), &type, reinterpret_cast<BYTE*>(&bytes), &size))) return hr;
  present = true;
  value = bytes;
  return S_OK;
}

HRESULT ReadVideoSettings(IWMStreamConfig* config, WriterStreamSpec& spec) {
  ComPtr<IWMVideoMediaProps> video;
  if (FAILED(config->QueryInterface(IID_IWMVideoMediaProps, reinterpret_cast<void**>(video.ReleaseAndGetAddressOf()))) ||
      !video)
    return S_OK;
  LONGLONG spacing = 0;
  HRESULT hr = video->GetMaxKeyFrameSpacing(&spacing);
  if (Offered(hr)) {
    if (FAILED(hr)) return hr;
    // Refused before the cast below, which would turn -1 into the largest QWORD instead of a
    // spacing.
    if (spacing < 0) return E_INVALIDARG;
    spec.maxKeyFrameSpacing = static_cast<QWORD>(spacing);
  }
  DWORD quality = 0;
  hr = video->GetQuality(&quality);
  if (Offered(hr)) {
    if (FAILED(hr)) return hr;
    spec.quality = quality;
  }
  return S_OK;
}

HRESULT ReadEncoderProperties(IWMStreamConfig* config, WriterStreamSpec& spec) {
  ComPtr<IWMPropertyVault> vault;
  if (FAILED(config->QueryInterface(IID_IWMPropertyVault, reinterpret_cast<void**>(vault.ReleaseAndGetAddressOf()))) ||
      !vault)
    return S_OK;
  bool present = false;
  DWORD value = 0;
  if (HRESULT hr = ReadDwordProperty(vault.Get(), u"_VBRENABLED", present, value); FAILED(hr)) return hr;
  // A vault without the property gives false, while the quality further down keeps its default
  // unless it is present. ReadDwordProperty resets `present` on entry, so one variable serves both
  // calls.
  spec.vbr = present && value != 0;
  if (HRESULT hr = ReadDwordProperty(vault.Get(), u"_VBRQUALITY", present, value); FAILED(hr)) return hr;
  if (present) spec.vbrQuality = value;
  return S_OK;
}

HRESULT ReadStream(IWMStreamConfig* config, WriterStreamSpec& spec) {
  HRESULT hr = S_OK;
  if (FAILED(hr = config->GetStreamNumber(&spec.streamNumber))) return hr;
  // Has to come before the media type and the video settings are read: the first is compared with
  // it and the second depends on it.
  if (FAILED(hr = config->GetStreamType(&spec.majorType))) return hr;
  if (FAILED(hr = config->GetBitrate(&spec.bitrate))) return hr;
  hr = config->GetBufferWindow(&spec.bufferWindowMs);
  if (Offered(hr) && FAILED(hr)) return hr;
  // Set again because a call that reports "not offered" may still have written to its out
  // parameter.
  if (!Offered(hr)) spec.bufferWindowMs = 0;
  if (FAILED(hr = ReadName(config, &IWMStreamConfig::GetStreamName, spec.streamName))) return hr;
  if (FAILED(hr = ReadName(config, &IWMStreamConfig::GetConnectionName, spec.connectionName))) return hr;

  ComPtr<IWMMediaProps> props;
  // Unlike the names and the window, the media type is required. A missing interface, a failed
  // read and a major type that contradicts the stream's all end in the same code, so the original
  // HRESULT is not passed on.
  if (FAILED(config->QueryInterface(IID_IWMMediaProps, reinterpret_cast<void**>(props.ReleaseAndGetAddressOf()))) ||
      FAILED(MediaTypeOfProps(props.Get(), spec.mediaType)) || spec.mediaType.majortype() != spec.majorType)
    return NS_E_INVALID_OUTPUT_FORMAT;

  ComPtr<IWMStreamConfig3> config3;
  if (SUCCEEDED(config->QueryInterface(IID_IWMStreamConfig3, reinterpret_cast<void**>(config3.ReleaseAndGetAddressOf()))) &&
      config3) {
    if (FAILED(hr = ReadName(config3.Get(), &IWMStreamConfig3::GetLanguage, spec.language))) return hr;
  }
  // Only video streams are asked for key frame spacing and quality; the property vault is read for
  // audio as well.
  if (spec.majorType == WMMEDIATYPE_Video && FAILED(hr = ReadVideoSettings(config, spec))) return hr;
  return ReadEncoderProperties(config, spec);
}

}  // namespace

HRESULT WriterProfileFromProfile(IWMProfile* profile, WriterProfile& out) {
  if (!profile) return E_POINTER;
  try {
    // Everything is gathered in a local and moved to `out` at the end, so an early return or a
    // thrown bad_alloc leaves the caller's profile untouched.
    WriterProfile read;
    HRESULT hr = ReadName(profile, &IWMProfile::GetName, read.name);
    if (FAILED(hr)) return hr;
    DWORD count = 0;
    if (FAILED(hr = profile->GetStreamCount(&count))) return hr;
    // Stream numbers run from 1 to 127 without repeats, so a larger count could not be numbered.
    // The numbers themselves are not checked in this loop.
    if (count == 0 || count > 127) return E_INVALIDARG;
    for (DWORD index = 0; index < count; ++index) {
      ComPtr<IWMStreamConfig> config;
      if (FAILED(hr = profile->GetStream(index, config.ReleaseAndGetAddressOf()))) return hr;
      if (!config) return E_UNEXPECTED;
      WriterStreamSpec spec;
      if (FAILED(hr = ReadStream(config.Get(), spec))) return hr;
      read.streams.push_back(std::move(spec));
    }
    out = std::move(read);
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace wmf
