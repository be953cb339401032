// The profile object: one ProfileSettings behind IWMProfile. Streams go in and out as copies, as
// the runtime's profiles hand them.
#include <cstdio>

#include "language_names.h"
#include "qovcom_server/com_object.h"
#include "wmf_object_counts.h"
#include "wmf_profile_object.h"
#include "wmf_results.h"

namespace wmf {
namespace {

// {5A3F9E62-1C4B-4D8A-B7E0-93F1C2D4A6B8}: reaches the values of this layer's profiles.
constexpr IID IID_QovProfileSettings = {0x5A3F9E62, 0x1C4B, 0x4D8A, {0xB7, 0xE0, 0x93, 0xF1, 0xC2, 0xD4, 0xA6, 0xB8}};

// A language that has no locale identifier counts as 0, which gives "Audio0" or "Video0".
std::u16string DefaultConnectionName(const StreamSettings& stream) {
  const LCID lcid = mlang::LcidFromRfc1766(stream.language).value_or(0);
  // Large enough: five letters, at most eight hex digits and the NUL take 14 characters.
  char text[32];
  std::snprintf(text, sizeof text, "%s%x", stream.streamType == WMMEDIATYPE_Audio ? "Audio" : "Video", lcid);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Owns its settings by value. Stream numbers are the key by which streams are found, replaced and
// removed.
class Profile : public IWMProfile {
 public:
  explicit Profile(const ProfileSettings& settings) : settings_(settings) {}

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IWMProfile) return static_cast<IWMProfile*>(this);
    // Not an interface pointer but the address of the settings themselves. ValuesBehind casts it
    // straight back to ProfileSettings, so the type returned here and the type asked for there
    // must stay the same.
    if (iid == IID_QovProfileSettings) return &settings_;
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT GetVersion(WMT_VERSION* version) override {
    if (!version) return E_POINTER;
    *version = settings_.version;
    return S_OK;
  }
  HRESULT GetName(WCHAR* name, DWORD* length) override { return CopyNameOut(settings_.name, name, length); }
  HRESULT SetName(const WCHAR* name) override { return In(name, settings_.name); }
  HRESULT GetDescription(WCHAR* text, DWORD* length) override {
    return CopyNameOut(settings_.description, text, length);
  }
  HRESULT SetDescription(const WCHAR* text) override { return In(text, settings_.description); }
  HRESULT GetStreamCount(DWORD* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<DWORD>(settings_.streams.size());
    return S_OK;
  }
  // The client gets a copy, so changes to it reach the profile only through ReconfigStream.
  HRESULT GetStream(DWORD index, IWMStreamConfig** config) override {
    if (!config) return E_POINTER;
    if (index >= settings_.streams.size()) return E_INVALIDARG;
    return CreateStreamConfigFrom(settings_.streams[index], config);
  }
  HRESULT GetStreamByNumber(WORD number, IWMStreamConfig** config) override {
    if (!config) return E_POINTER;
    const int index = IndexOf(number);
    if (index < 0) return E_INVALIDARG;
    return CreateStreamConfigFrom(settings_.streams[index], config);
  }
  // Only the number of `config` is used: the stream with that number goes, even if the two differ
  // otherwise.
  HRESULT RemoveStream(IWMStreamConfig* config) override {
    const StreamSettings* stream = StreamSettingsOf(config);
    return stream ? RemoveStreamByNumber(stream->number) : E_INVALIDARG;
  }
  HRESULT RemoveStreamByNumber(WORD number) override {
    const int index = IndexOf(number);
    if (index < 0) return E_INVALIDARG;
    // Later streams move down by one, so indexes a client kept for GetStream no longer fit.
    settings_.streams.erase(settings_.streams.begin() + index);
    return S_OK;
  }
  HRESULT AddStream(IWMStreamConfig* config) override {
    const StreamSettings* stream = StreamSettingsOf(config);
    // StreamSettingsOf gives null both for a null pointer and for a foreign object; this tells the
    // two apart.
    if (!stream) return config ? E_INVALIDARG : E_POINTER;
    return AddStreamTo(settings_, *stream);
  }
  HRESULT ReconfigStream(IWMStreamConfig* config) override {
    const StreamSettings* stream = StreamSettingsOf(config);
    if (!stream) return config ? E_INVALIDARG : E_POINTER;
    // The lookup uses the new settings' number, so this call cannot renumber a stream; that takes
    // a removal and an add.
    const int index = IndexOf(stream->number);
    if (index < 0) return E_INVALIDARG;
    // Validated before the assignment, so a refused configuration leaves the old stream in place.
    // On success the stream keeps its position.
    if (const HRESULT hr = ValidateStream(*stream); FAILED(hr)) return hr;
    settings_.streams[index] = *stream;
    return S_OK;
  }
  // The new stream is not part of the profile yet. The client fills it in and passes it to
  // AddStream, where validation happens.
  HRESULT CreateNewStream(REFGUID type, IWMStreamConfig** config) override {
    if (!config) return E_POINTER;
    if (type != WMMEDIATYPE_Audio && type != WMMEDIATYPE_Video) return E_INVALIDARG;
    StreamSettings stream;
    stream.streamType = type;
    return CreateStreamConfigFrom(stream, config);
  }

 private:
  // Copies up to the NUL; a null pointer leaves the field unchanged.
  static HRESULT In(const WCHAR* text, std::u16string& field) {
    if (!text) return E_POINTER;
    field = text;
    return S_OK;
  }
  // Returns -1 when no stream has the number. AddStreamTo refuses duplicates, so stopping at the
  // first match is enough.
  int IndexOf(WORD number) const {
    for (size_t i = 0; i < settings_.streams.size(); ++i)
      if (settings_.streams[i].number == number) return static_cast<int>(i);
    return -1;
  }

  ProfileSettings settings_;
};

}  // namespace

// Shared by AddStream and the document reader, so both apply the same rules. `stream` is taken by
// value because it may be given a name and is then moved into the list. The checks come first, and
// a refusal leaves `profile` unchanged.
HRESULT AddStreamTo(ProfileSettings& profile, StreamSettings stream) {
  if (const HRESULT hr = ValidateStream(stream); FAILED(hr)) return hr;
  for (const StreamSettings& other : profile.streams)
    if (other.number == stream.number) return E_INVALIDARG;
  if (stream.connectionName.empty()) stream.connectionName = DefaultConnectionName(stream);
  profile.streams.push_back(std::move(stream));
  return S_OK;
}

HRESULT CreateProfileFrom(const ProfileSettings& settings, IWMProfile** out) {
  if (!out) return E_POINTER;
  return qovcom::CreateComInstance<Profile>(ObjectCounts(), nullptr, IID_IWMProfile, reinterpret_cast<void**>(out),
                                            settings);
}

// The pointer is borrowed: it is good only while the caller holds a reference to the profile, and
// writing through it changes that profile directly.
ProfileSettings* ProfileSettingsOf(IUnknown* profile) {
  return ValuesBehind<ProfileSettings>(profile, IID_QovProfileSettings);
}

}  // namespace wmf
