// Reading a stored profile's version and name through the runtime.
#include "profile_runtime_reads.h"

#include "profile_error.h"
#include "qovcom/com_ptr.h"
#include "runtime_text.h"
#include "wmf_profile_manager.h"

namespace qovwmv {

namespace {

// The profile object of the slot's text, from a manager of the call's own. S_FALSE when the
// manager cannot be made, E_FAIL when the text is absent or does not load.
HRESULT LoadStoredProfile(const ProfileEntry& slot, ComPtr<IWMProfile>* profile) {
  ComPtr<IWMProfileManager> manager;
  if (FAILED(WMCreateProfileManager(manager.ReleaseAndGetAddressOf()))) return S_FALSE;
  if (!slot.profileText) return E_FAIL;
  if (FAILED(manager->LoadProfileByData(slot.profileText->c_str(),
                                        profile->ReleaseAndGetAddressOf())))
    return E_FAIL;
  return S_OK;
}

}  // namespace

HRESULT ReadStoredProfileVersion(const ProfileEntry& slot, LONG* version) {
  ComPtr<IWMProfile> profile;
  if (LoadStoredProfile(slot, &profile) != S_OK) return S_FALSE;
  WMT_VERSION read = WMT_VER_7_0;
  if (FAILED(profile->GetVersion(&read))) return S_FALSE;
  *version = read == WMT_VER_9_0 ? 2 : read == WMT_VER_8_0 ? 1 : 0;
  return S_OK;
}

HRESULT ReadStoredProfileName(const ProfileEntry& slot, BSTR* name) {
  ComPtr<IWMProfile> profile;
  const HRESULT loaded = LoadStoredProfile(slot, &profile);
  if (loaded == S_FALSE) return S_FALSE;
  if (FAILED(loaded)) return ReportUnknownError();
  std::u16string text;
  if (FAILED(ReadRuntimeText([&](WCHAR* buffer, DWORD* length) { return profile->GetName(buffer, length); }, &text)))
    return ReportUnknownError();
  BSTR copy = SysAllocStringU16(text);
  if (!copy) return S_FALSE;
  *name = copy;
  return S_OK;
}

}  // namespace qovwmv
