// CQovProfileManager: the object behind the QovProfileManager class. It serves
// IQovProfileManager (dual: its IDispatch half answers from the module's type library) and
// ISupportErrorInfo (yes for IQovProfileManager only).
//
// Reference counting and identity come from qovcom::ComObject / ComAggregatedObject; this
// class supplies InterfaceFor, FinalConstruct and FinalRelease for them.
//
// A get reads the stored profile in slot profileNum; a put writes the pending value of the
// next profile to be built, so a value just put is not what the same property reads back
// (profileNum alone is one field both ways).
#pragma once

#include "profile_values.h"
#include "qovcom/errorinfo.h"
#include "qovcom_server/dual_dispatch.h"
#include "qovwmv/qovwmvfile.h"

namespace qovwmv {

// The IDispatch half comes from qovcom::DualObject, served from the module's type library.
class CQovProfileManager : public qovcom::DualObject<IQovProfileManager, &IID_IQovProfileManager>, public ISupportErrorInfo {
 public:
  // Cannot fail.
  CQovProfileManager();
  CQovProfileManager(const CQovProfileManager&) = delete;
  CQovProfileManager& operator=(const CQovProfileManager&) = delete;

  // The interface pointer for iid without a reference, or null. IUnknown, IDispatch and
  // IQovProfileManager give the same pointer.
  void* InterfaceFor(REFIID iid);
  // Second phase of creation; a failure ends the creation.
  HRESULT FinalConstruct();
  // Runs at final release and after a failed creation.
  void FinalRelease();

  // S_OK for IID_IQovProfileManager, S_FALSE for any other interface.
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // IQovProfileManager, in vtable order.
  HRESULT LoadProfiles(BSTR fileName) override;
  HRESULT SaveProfiles(BSTR fileName) override;
  HRESULT AddProfile() override;
  HRESULT DeleteProfile(LONG ProfileIndex) override;
  HRESULT UpdateProfile(LONG ProfileIndex) override;
  HRESULT get_profileNum(LONG* pVal) override;
  HRESULT put_profileNum(LONG newVal) override;
  HRESULT get_profileVersion(LONG* pVal) override;
  HRESULT put_profileVersion(LONG newVal) override;
  HRESULT get_profileName(BSTR* pVal) override;
  HRESULT put_profileName(BSTR newVal) override;
  HRESULT get_profileCount(LONG* pVal) override;
  HRESULT get_videoWidth(LONG* pVal) override;
  HRESULT put_videoWidth(LONG newVal) override;
  HRESULT get_videoHeight(LONG* pVal) override;
  HRESULT put_videoHeight(LONG newVal) override;
  HRESULT get_videoFrameRate(double* pVal) override;
  HRESULT put_videoFrameRate(double newVal) override;
  HRESULT get_videoBitrate(LONG* pVal) override;
  HRESULT put_videoBitrate(LONG newVal) override;
  HRESULT get_videoSecPerKey(LONG* pVal) override;
  HRESULT put_videoSecPerKey(LONG newVal) override;
  HRESULT get_hasVideo(VARIANT_BOOL* pVal) override;
  HRESULT put_hasVideo(VARIANT_BOOL newVal) override;
  HRESULT get_audioFrequency(LONG* pVal) override;
  HRESULT put_audioFrequency(LONG newVal) override;
  HRESULT get_audioChannels(LONG* pVal) override;
  HRESULT put_audioChannels(LONG newVal) override;
  HRESULT get_audioBitrate(LONG* pVal) override;
  HRESULT put_audioBitrate(LONG newVal) override;
  HRESULT get_hasAudio(VARIANT_BOOL* pVal) override;
  HRESULT put_hasAudio(VARIANT_BOOL newVal) override;

 // The object's state, for tests that look behind the interface.
  const PendingProfile& pending() const { return pending_; }
  const ProfileList& list() const { return list_; }
  LONG profileNum() const { return profileNum_; }
  const CodecChoice& codecs() const { return codecs_; }

 protected:
  ~CQovProfileManager();

 private:
  // Builds a profile from the pending values into slot slotIndex (0 to kMaxStoredProfiles - 1).
  HRESULT BuildInto(int32_t slotIndex);
  // The slot profileNum names; null when profileNum lies outside the slots.
  const ProfileEntry* SelectedSlot() const;
  // A get of one number of the selected slot: E_POINTER for a null out; S_FALSE with 0 when
  // profileNum lies outside the slots.
  template <class Value, class Field>
  HRESULT GetSlotValue(Value* out, Field field) const;
  // The same for a flag, reported as VARIANT_TRUE or VARIANT_FALSE.
  HRESULT GetSlotFlag(VARIANT_BOOL* out, int32_t ProfileEntry::*field) const;

  ProfileList list_;
  LONG profileNum_ = 0;
  PendingProfile pending_;
  CodecChoice codecs_;
};

}  // namespace qovwmv
