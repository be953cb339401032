// The profile manager of the Windows Media runtime: makes empty profiles, profiles from profile
// documents (wmf_profile_document.h) and documents from profiles; QueryInterface also answers
// the codec information interfaces (wmf_codec_info.h).
#pragma once

#include "qovcom/unknown.h"
#include "wmf_codec_info.h"
#include "wmf_media_types.h"
#include "wmf_profile.h"

// {D16679F2-6CA0-472D-8D31-2F5D55AEE155}
inline constexpr IID IID_IWMProfileManager = {0xD16679F2, 0x6CA0, 0x472D, {0x8D, 0x31, 0x2F, 0x5D, 0x55, 0xAE, 0xE1, 0x55}};

struct IWMProfileManager : IUnknown {
  // A new profile without streams; E_INVALIDARG for a version that is not one of WMT_VERSION.
  virtual HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) = 0;
  // Profiles are not kept under identifiers here: E_NOTIMPL.
  virtual HRESULT LoadProfileByID(REFGUID id, IWMProfile** profile) {
    (void)id, (void)profile;
    return E_NOTIMPL;
  }
  // A new profile from the XML text of a profile document; E_POINTER for null text or out,
  // the results of ReadProfileDocument otherwise.
  virtual HRESULT LoadProfileByData(const WCHAR* profileText, IWMProfile** profile) = 0;
  // The profile document of `profile`, a profile of this layer (E_INVALIDARG otherwise): with
  // `text` null, *length receives its length in characters with the NUL; a smaller *length
  // gives ASF_E_BUFFERTOOSMALL.
  virtual HRESULT SaveProfile(IWMProfile* profile, WCHAR* text, DWORD* length) = 0;
};

// Creates a profile manager. E_POINTER for a null `manager`, E_OUTOFMEMORY.
HRESULT WMCreateProfileManager(IWMProfileManager** manager);
