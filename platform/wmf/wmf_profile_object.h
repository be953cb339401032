// The profile and stream configuration objects of the profile manager: COM objects over
// ProfileSettings and StreamSettings. A stream configuration answers IWMStreamConfig,
// IWMStreamConfig2, IWMStreamConfig3, IWMMediaProps, IWMVideoMediaProps and IWMPropertyVault; a
// profile answers IWMProfile. Both also answer a private interface through which the layer
// reaches their values.
#pragma once

#include "wmf_stream_settings.h"

namespace wmf {

// A new stream configuration holding a copy of `settings`, with one reference.
HRESULT CreateStreamConfigFrom(const StreamSettings& settings, IWMStreamConfig** out);
// The values of a stream configuration made by this layer; null for any other object.
StreamSettings* StreamSettingsOf(IUnknown* config);

// A new profile holding a copy of `settings`, with one reference.
HRESULT CreateProfileFrom(const ProfileSettings& settings, IWMProfile** out);
// The values of a profile made by this layer; null for any other object.
ProfileSettings* ProfileSettingsOf(IUnknown* profile);

// Adds a copy of `stream` to `profile` as AddStream does: the stream must pass ValidateStream
// and its number must be unused (E_INVALIDARG); a stream without a connection name gets "Audio"
// or "Video" followed by its language's locale identifier in hex ("Audio409"; 0 without a
// language).
HRESULT AddStreamTo(ProfileSettings& profile, StreamSettings stream);

// Copies `text` into a client buffer under the two-call protocol: *length is the length with
// the NUL; a null buffer only sets it; a smaller *length gives ASF_E_BUFFERTOOSMALL.
template <class Length>
HRESULT CopyNameOut(std::u16string_view text, WCHAR* buffer, Length* length);

// The values an object of this layer hands out through its private interface `iid`, without a
// reference (the caller's own reference keeps the object alive); null for other objects.
template <class Values>
Values* ValuesBehind(IUnknown* object, REFIID iid) {
  void* values = nullptr;
  if (!object || FAILED(object->QueryInterface(iid, &values)) || !values) return nullptr;
  object->Release();  // gives back the reference QueryInterface counted
  return static_cast<Values*>(values);
}

}  // namespace wmf
