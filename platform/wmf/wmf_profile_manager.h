// The profile manager of the Windows Media runtime: makes profile objects from profile
// documents and back. For now a placeholder that the writing half of the layer fills: every
// method but IUnknown's answers E_NOTIMPL, and it answers no codec information interface.
#pragma once

#include "qovcom/unknown.h"
#include "wmf_media_types.h"
#include "wmf_profile.h"

// {0FCC199E-A210-4156-BB72-5C424F607B4F}
inline constexpr IID IID_IWMProfileManager = {0x0FCC199E, 0xA210, 0x4156, {0xBB, 0x72, 0x5C, 0x42, 0x4F, 0x60, 0x7B, 0x4F}};

// Versions of the runtime's profile format.
enum WMT_VERSION : int32_t {
  WMT_VER_4_0 = 0x00040000,
  WMT_VER_7_0 = 0x00070000,
  WMT_VER_8_0 = 0x00080000,
  WMT_VER_9_0 = 0x00090000,
};

struct IWMProfileManager : IUnknown {
  // A new profile without streams.
  virtual HRESULT CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) = 0;
  // A new profile from the XML text of a profile document.
  virtual HRESULT LoadProfileByData(const WCHAR* profileText, IWMProfile** profile) = 0;
  // The profile document of `profile`: with `text` null, *length receives its length in
  // characters with the NUL.
  virtual HRESULT SaveProfile(IWMProfile* profile, WCHAR* text, DWORD* length) = 0;
};

// Creates a profile manager. E_POINTER for a null `manager`, E_OUTOFMEMORY.
HRESULT WMCreateProfileManager(IWMProfileManager** manager);
