/*
 * Serves clients that create, load and save profiles, and holds no profile data of its own.
 * Loading runs the text through ReadProfileDocument into a ProfileSettings, from which
 * CreateProfileFrom makes the object; saving reaches the settings behind a profile and passes them
 * to WriteProfileDocument. The same object also answers the codec information interfaces through
 * its second base class.
 */
#include "wmf_profile_manager.h"

#include "qovcom_server/com_object.h"
#include "wmf_codec_info_object.h"
#include "wmf_object_counts.h"
#include "wmf_profile_document.h"
#include "wmf_profile_object.h"

namespace wmf {
namespace {

class ProfileManager : public IWMProfileManager, public CodecInfoObject {
 public:
  // Each cast picks the base whose method table matches the interface; returning a bare `this`
  // would hand out the wrong one. IUnknown always comes from the same base, which keeps the
  // object's COM identity stable.
  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_IWMProfileManager) return static_cast<IWMProfileManager*>(this);
    if (iid == IID_IWMCodecInfo || iid == IID_IWMCodecInfo2 || iid == IID_IWMCodecInfo3)
      return static_cast<IWMCodecInfo3*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) override {
    if (!profile) return E_POINTER;
    if (!IsProfileVersion(version)) return E_INVALIDARG;
    ProfileSettings settings;
    settings.version = version;
    return CreateProfileFrom(settings, profile);
  }

  HRESULT LoadProfileByData(const WCHAR* profileText, IWMProfile** profile) override {
    if (!profileText || !profile) return E_POINTER;
    *profile = nullptr;
    // The text's length is found without reading past kMaxDocumentLength characters.
    size_t length = 0;
    while (length <= kMaxDocumentLength && profileText[length]) ++length;
    // Overlong text arrives with a length of kMaxDocumentLength + 1, which ReadProfileDocument
    // refuses with E_INVALIDARG.
    ProfileSettings settings;
    if (const HRESULT hr = ReadProfileDocument(std::u16string_view(profileText, length), settings); FAILED(hr))
      return hr;
    return CreateProfileFrom(settings, profile);
  }

  HRESULT SaveProfile(IWMProfile* profile, WCHAR* text, DWORD* length) override {
    if (!profile || !length) return E_POINTER;
    // A borrowed pointer into the caller's profile, null for a profile this layer did not make.
    const ProfileSettings* settings = ProfileSettingsOf(profile);
    if (!settings) return E_INVALIDARG;
    try {
      // The document is built anew on each call, so a profile changed between the length query and
      // the copy can need a different length.
      return CopyNameOut(WriteProfileDocument(*settings), text, length);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
};

}  // namespace
}  // namespace wmf

HRESULT WMCreateProfileManager(IWMProfileManager** manager) {
  if (!manager) return E_POINTER;
  return qovcom::CreateComInstance<wmf::ProfileManager>(wmf::ObjectCounts(), nullptr, IID_IWMProfileManager,
                                                        reinterpret_cast<void**>(manager));
}
