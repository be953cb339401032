// The properties of IQovProfileManager: gets read the stored profile in slot profileNum, puts
// write the pending values by the rules of profile_values.h.
#include <new>

#include "profile_runtime_reads.h"
#include "qov_profile_manager.h"

namespace qovwmv {

// Number gets go through GetSlotValue and flag gets through GetSlotFlag on top of it; both rest on
// SelectedSlot, which turns profileNum_ into a stored entry or null. The bound is
// kMaxStoredProfiles, not list_.count, so a slot behind the end of the list is still read, with
// whatever it holds. Puts other than put_profileNum change pending_ alone, and their values reach
// a slot only when AddProfile or UpdateProfile builds from them. Selecting a slot therefore has to
// come before the gets it is meant for and has no effect on the puts.
const ProfileEntry* CQovProfileManager::SelectedSlot() const {
  if (profileNum_ < 0 || profileNum_ >= kMaxStoredProfiles) return nullptr;
  return &list_.slots[static_cast<std::size_t>(profileNum_)];
}

template <class Value, class Field>
HRESULT CQovProfileManager::GetSlotValue(Value* out, Field field) const {
  // Tested before the slot, so a null out gives E_POINTER even when profileNum_ is out of range.
  if (!out) return E_POINTER;
  const ProfileEntry* slot = SelectedSlot();
  // S_FALSE passes SUCCEEDED, so out is zeroed for callers that look no further than that.
  if (!slot) {
    *out = Value{};
    return S_FALSE;
  }
  *out = static_cast<Value>(slot->*field);
  return S_OK;
}

HRESULT CQovProfileManager::GetSlotFlag(VARIANT_BOOL* out, int32_t ProfileEntry::*field) const {
  // ProfileEntry keeps its flags as int32_t, so the value is read into a local before conversion;
  // it is 0 when no slot is selected.
  int32_t flag = 0;
  const HRESULT hr = GetSlotValue(&flag, field);
  if (hr == E_POINTER) return hr;
  *out = BoolFromFlag(flag);
  return hr;
}

HRESULT CQovProfileManager::get_profileNum(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = profileNum_;
  return S_OK;
}

// Any number is taken: after -1 this still returns S_OK and get_profileNum gives -1, while
// get_videoWidth gives 0 with S_FALSE.
HRESULT CQovProfileManager::put_profileNum(LONG newVal) {
  profileNum_ = newVal;
  return S_OK;
}

HRESULT CQovProfileManager::get_profileVersion(LONG* pVal) {
  if (!pVal) return E_POINTER;
  const ProfileEntry* slot = SelectedSlot();
  return slot ? ReadStoredProfileVersion(*slot, pVal) : S_FALSE;
}

HRESULT CQovProfileManager::put_profileVersion(LONG newVal) {
  pending_.profileVersion = newVal;
  return S_OK;
}

HRESULT CQovProfileManager::get_profileName(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  const ProfileEntry* slot = SelectedSlot();
  // Reading the name may allocate, and a C++ exception must not leave a COM method.
  try {
    return slot ? ReadStoredProfileName(*slot, pVal) : S_FALSE;
  } catch (const std::bad_alloc&) {
    return S_FALSE;
  }
}

HRESULT CQovProfileManager::put_profileName(BSTR newVal) {
  if (!newVal) return S_OK;  // a null name leaves the pending one as it was
  try {
    // The length comes from the BSTR itself, so a NUL inside the name is kept: "a", NUL, "b" stays
    // three characters. An empty but non-null name does replace the pending one.
    pending_.profileName = std::u16string(newVal, SysStringLen(newVal));
  } catch (const std::bad_alloc&) {
    return S_FALSE;
  }
  return S_OK;
}

HRESULT CQovProfileManager::get_profileCount(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = list_.count;
  return S_OK;
}

HRESULT CQovProfileManager::get_videoWidth(LONG* pVal) { return GetSlotValue(pVal, &ProfileEntry::videoWidth); }
HRESULT CQovProfileManager::put_videoWidth(LONG newVal) {
  pending_.videoWidth = FrameSizeFromPut(newVal);
  return S_OK;
}

HRESULT CQovProfileManager::get_videoHeight(LONG* pVal) { return GetSlotValue(pVal, &ProfileEntry::videoHeight); }
HRESULT CQovProfileManager::put_videoHeight(LONG newVal) {
  pending_.videoHeight = FrameSizeFromPut(newVal);
  return S_OK;
}

HRESULT CQovProfileManager::get_videoFrameRate(double* pVal) {
  return GetSlotValue(pVal, &ProfileEntry::videoFrameRate);
}
HRESULT CQovProfileManager::put_videoFrameRate(double newVal) {
  pending_.videoFrameRate = newVal;
  return S_OK;
}

HRESULT CQovProfileManager::get_videoBitrate(LONG* pVal) { return GetSlotValue(pVal, &ProfileEntry::videoBitrate); }
// Stored as given: zero or a negative rate also returns S_OK here and waits in pending_ for the
// build.
HRESULT CQovProfileManager::put_videoBitrate(LONG newVal) {
  pending_.videoBitrate = newVal;
  return S_OK;
}

HRESULT CQovProfileManager::get_videoSecPerKey(LONG* pVal) {
  return GetSlotValue(pVal, &ProfileEntry::videoSecPerKey);
}
HRESULT CQovProfileManager::put_videoSecPerKey(LONG newVal) {
  pending_.videoSecPerKey = newVal;
  return S_OK;
}

HRESULT CQovProfileManager::get_hasVideo(VARIANT_BOOL* pVal) { return GetSlotFlag(pVal, &ProfileEntry::hasVideo); }
HRESULT CQovProfileManager::put_hasVideo(VARIANT_BOOL newVal) {
  pending_.hasVideo = FlagFromPut(newVal);
  return S_OK;
}

HRESULT CQovProfileManager::get_audioFrequency(LONG* pVal) {
  return GetSlotValue(pVal, &ProfileEntry::audioFrequency);
}
HRESULT CQovProfileManager::put_audioFrequency(LONG newVal) {
  pending_.audioFrequency = newVal;
  return S_OK;
}

HRESULT CQovProfileManager::get_audioChannels(LONG* pVal) {
  return GetSlotValue(pVal, &ProfileEntry::audioChannels);
}
HRESULT CQovProfileManager::put_audioChannels(LONG newVal) {
  pending_.audioChannels = ChannelsFromPut(newVal);
  return S_OK;
}

HRESULT CQovProfileManager::get_audioBitrate(LONG* pVal) { return GetSlotValue(pVal, &ProfileEntry::audioBitrate); }
HRESULT CQovProfileManager::put_audioBitrate(LONG newVal) {
  pending_.audioBitrate = newVal;
  return S_OK;
}

HRESULT CQovProfileManager::get_hasAudio(VARIANT_BOOL* pVal) { return GetSlotFlag(pVal, &ProfileEntry::hasAudio); }
HRESULT CQovProfileManager::put_hasAudio(VARIANT_BOOL newVal) {
  pending_.hasAudio = FlagFromPut(newVal);
  return S_OK;
}

}  // namespace qovwmv
